#include "prepared_copies.h"

#include "engine/image.h"
#include "engine/log.h"

#include <SDL2/SDL_surface.h>

namespace engine {
namespace {

bool allOpaque(const SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    if (format.Amask == 0) return true;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) +
                                                                 y * surface.pitch);
        for (int x = 0; x < surface.w; ++x)
            if ((row[x] & format.Amask) != format.Amask) return false;
    }
    return true;
}

}  // namespace

PreparedCopies::PreparedCopies(SDL_Renderer* renderer, std::uint32_t targetFormat)
    : renderer_(renderer), targetFormat_(targetFormat) {}

PreparedCopies::~PreparedCopies() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.copy.texture);
}

PreparedCopies::Copy PreparedCopies::get(Texture& texture, const SDL_Rect& region, int width, int height) {
    if (width <= 0 || height <= 0 || region.w <= 0 || region.h <= 0) return {};
    const Key key{&texture, region.x, region.y, region.w, region.h, width, height};
    if (auto found = entries_.find(key); found != entries_.end()) {
        found->second.lastUsed = frame_;
        return found->second.copy;
    }
    const Copy copy = make(texture, region, width, height);
    if (copy.texture) entries_.emplace(key, Entry{RefPtr<Texture>(&texture), copy, frame_});
    return copy;
}

PreparedCopies::Copy PreparedCopies::make(Texture& texture, const SDL_Rect& region, int width, int height) const {
    auto* image = const_cast<SDL_Surface*>(texture.image());
    if (region.x < 0 || region.y < 0 || region.x + region.w > image->w || region.y + region.h > image->h) return {};
    SurfacePtr sized(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, image->format->format));
    if (!sized) return {};
    SDL_Rect from = region;
    const bool nearest = texture.getTexParameters().filter == TextureFilter::Nearest;
    const int stretched = nearest || (width == region.w && height == region.h)
                              ? SDL_SoftStretch(image, &from, sized.get(), nullptr)
                              : SDL_SoftStretchLinear(image, &from, sized.get(), nullptr);
    if (stretched != 0) {
        log::warn("renderer: no prepared copy: {}", SDL_GetError());
        return {};
    }
    // An opaque copy takes the target's format and is copied without blending. A translucent
    // one keeps the image's format: SDL's blit between two ARGB surfaces is faster but rounds
    // the colours and the target's alpha down a little wherever it blends.
    const bool opaque = allOpaque(*sized);
    SurfacePtr converted(opaque ? SDL_ConvertSurfaceFormat(sized.get(), targetFormat_, 0) : nullptr);
    if (opaque && !converted) return {};
    Copy copy{SDL_CreateTextureFromSurface(renderer_, opaque ? converted.get() : sized.get()), opaque};
    if (!copy.texture) return {};
    SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy.texture, SDL_ScaleModeNearest);
    return copy;
}

void PreparedCopies::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed >= kKeptFrames) {
            SDL_DestroyTexture(it->second.copy.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace engine
