/*
 * Keeps an image in main memory and uploads it to a renderer the first time that renderer asks for
 * it. The uploads are held by renderer, and later requests reuse them. Each texture enters a
 * shared set when constructed and leaves it when destroyed, which is how forgetRenderer() finds
 * the copies to drop. That call belongs before the renderer is destroyed, because SDL frees a
 * renderer's textures along with it.
 */
#include "engine/texture.h"

#include "engine/log.h"

#include <SDL2/SDL_render.h>

#include <set>

namespace engine {
namespace {

// Every live texture, so that a renderer going away can reach each one's copy. Never
// destroyed: caches that outlive it at exit still release their textures into it.
std::set<Texture*>& liveTextures() {
    static auto* textures = new std::set<Texture*>;
    return *textures;
}

}  // namespace

Texture* Texture::create(SurfacePtr image, float contentScale) {
    // Written as a negation so that NaN is refused along with zero and negatives; getContentSize()
    // divides by the scale.
    if (!image || !(contentScale > 0)) return nullptr;
    if (image->format->format != SDL_PIXELFORMAT_RGBA32) {
        image.reset(SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!image) return nullptr;
    }
    return makeAutoreleased<Texture>(std::move(image), contentScale);
}

Texture::Texture(SurfacePtr image, float contentScale) : image_(std::move(image)), contentScale_(contentScale) {
    liveTextures().insert(this);
}

Texture::~Texture() {
    liveTextures().erase(this);
    for (auto& [renderer, texture] : uploads_) SDL_DestroyTexture(texture);
}

Size Texture::getContentSize() const {
    // An image 200 pixels wide at scale 2 is 100 wide here.
    return {static_cast<float>(image_->w) / contentScale_, static_cast<float>(image_->h) / contentScale_};
}

Size Texture::getContentSizeInPixels() const {
    return {static_cast<float>(image_->w), static_cast<float>(image_->h)};
}

void Texture::setTexParameters(const TextureParams& params) {
    params_ = params;
    // Copies already uploaded change now; later ones get the mode in gpuTexture().
    for (auto& [renderer, texture] : uploads_) applyScaleMode(texture);
}

void Texture::applyScaleMode(SDL_Texture* texture) const {
    SDL_SetTextureScaleMode(texture, params_.filter == TextureFilter::Linear ? SDL_ScaleModeLinear
                                                                             : SDL_ScaleModeNearest);
}

SDL_Texture* Texture::gpuTexture(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    if (auto found = uploads_.find(renderer); found != uploads_.end()) return found->second;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image_.get());
    // A failure is not remembered, so the next request tries again.
    if (!texture) {
        log::warn("texture upload failed: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    applyScaleMode(texture);
    uploads_.emplace(renderer, texture);
    return texture;
}

void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (Texture* texture : liveTextures()) {
        if (auto found = texture->uploads_.find(renderer); found != texture->uploads_.end()) {
            SDL_DestroyTexture(found->second);
            // The image itself stays, so another renderer can still be given a copy.
            texture->uploads_.erase(found);
        }
    }
}

}  // namespace engine
