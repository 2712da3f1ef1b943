#include "prepared_copies.h"

#include "engine/image.h"
#include "engine/log.h"

#include <SDL2/SDL_surface.h>

namespace engine {
namespace {

bool opaqueAt(const SDL_Surface& surface, int x, int y) {
    const std::uint32_t alpha = surface.format->Amask;
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch);
    return (row[x] & alpha) == alpha;
}

bool spanOpaque(const SDL_Surface& surface, int y, int left, int right) {
    for (int x = left; x < right; ++x)
        if (!opaqueAt(surface, x, y)) return false;
    return true;
}

// The opaque rectangle around the centre: the run of opaque pixels through the middle row,
// grown up and down over the rows opaque along it. Empty when the centre is translucent.
SDL_Rect opaqueCore(const SDL_Surface& surface) {
    const int cx = surface.w / 2, cy = surface.h / 2;
    if (!opaqueAt(surface, cx, cy)) return {};
    int left = cx, right = cx + 1;
    while (left > 0 && opaqueAt(surface, left - 1, cy)) --left;
    while (right < surface.w && opaqueAt(surface, right, cy)) ++right;
    int top = cy, bottom = cy + 1;
    while (top > 0 && spanOpaque(surface, top - 1, left, right)) --top;
    while (bottom < surface.h && spanOpaque(surface, bottom, left, right)) ++bottom;
    return {left, top, right - left, bottom - top};
}

void destroy(const PreparedCopies::Copy& copy) {
    for (const PreparedCopies::Piece& piece : copy) {
        SDL_DestroyTexture(piece.blended);
        if (piece.unblended) SDL_DestroyTexture(piece.unblended);
    }
}

}  // namespace

PreparedCopies::PreparedCopies(SDL_Renderer* renderer, std::uint32_t targetFormat)
    : renderer_(renderer), targetFormat_(targetFormat) {}

PreparedCopies::~PreparedCopies() {
    for (auto& [key, entry] : entries_)
        destroy(entry.copy);
}

const PreparedCopies::Copy& PreparedCopies::get(Texture& texture, const SDL_Rect& region, int width, int height) {
    static const Copy none;
    if (width <= 0 || height <= 0 || region.w <= 0 || region.h <= 0) return none;
    const Key key{&texture, region.x, region.y, region.w, region.h, width, height};
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        Copy copy = make(texture, region, width, height);
        if (copy.empty()) return none;
        found = entries_.emplace(key, Entry{RefPtr<Texture>(&texture), std::move(copy), frame_}).first;
    }
    found->second.lastUsed = frame_;
    return found->second.copy;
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

    // Too small a core is not worth its pieces.
    SDL_Rect core = opaqueCore(*sized);
    if (core.w * core.h * 2 < width * height) core = {0, 0, 0, 0};
    Copy copy;
    const auto upload = [this](SDL_Surface* pixels, SDL_BlendMode blending) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
        if (texture) {
            SDL_SetTextureBlendMode(texture, blending);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        }
        return texture;
    };
    const auto addPiece = [&](int left, int top, int right, int bottom, bool opaque) {
        if (right <= left || bottom <= top) return true;
        SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormatFrom(
            static_cast<std::uint8_t*>(sized->pixels) + top * sized->pitch + left * 4, right - left, bottom - top, 32,
            sized->pitch, sized->format->format));
        if (!pixels) return false;
        Piece piece{upload(pixels.get(), SDL_BLENDMODE_BLEND), nullptr, left, top, right, bottom};
        if (piece.blended && opaque) {
            SurfacePtr converted(SDL_ConvertSurfaceFormat(pixels.get(), targetFormat_, 0));
            piece.unblended = converted ? upload(converted.get(), SDL_BLENDMODE_NONE) : nullptr;
        }
        if (piece.blended) copy.push_back(piece);
        return piece.blended && (!opaque || piece.unblended);
    };
    const int coreRight = core.x + core.w, coreBottom = core.y + core.h;
    const bool made = core.w == 0 ? addPiece(0, 0, width, height, false)
                                  : addPiece(0, 0, width, core.y, false) &&
                                        addPiece(0, core.y, core.x, coreBottom, false) &&
                                        addPiece(core.x, core.y, coreRight, coreBottom, true) &&
                                        addPiece(coreRight, core.y, width, coreBottom, false) &&
                                        addPiece(0, coreBottom, width, height, false);
    if (!made) {
        destroy(copy);
        return {};
    }
    return copy;
}

void PreparedCopies::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed >= kKeptFrames) {
            destroy(it->second.copy);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace engine
