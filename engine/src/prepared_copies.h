#pragma once
// For SDL's software renderer: copies of texture regions prepared at the pixel size and in
// the pixel format they are drawn at. SDL draws an upright quad as an image copy; when the
// copy scales, or the formats differ, every draw converts and stretches through temporary
// surfaces and blends pixel by pixel in a generic loop. A prepared copy is drawn 1:1 in the
// target's own format without blending wherever it is opaque: a copy is cut into its opaque
// core (the face of a card inside its rounded, shaded rim) and the translucent pieces around
// it, which are blended in the image's own format
// (SDL's faster blit between two ARGB surfaces rounds the colours and the target's alpha down
// a little wherever it blends). The core has one copy only: drawn at less than full opacity,
// it is blended with the opacity as SDL blends any faded image.
//
// A tint is baked into the copy (SDL's blit that modulates colour while it blends costs four
// times its plain blend), unless the tint of that image at that size changed within the last
// kKeptFrames frames: a changing tint is drawn from the untinted copy, modulated as before.
// Opacity is never baked: it is what fades animate.
//
// A copy is made at its first draw and dropped after it has gone unused for a while, so the
// passing sizes of an animation cost no more than SDL's own scaled draw did. The source
// texture is kept alive while its copies live, so that a new texture at the same address
// never meets a stale copy. Main thread only.

#include "engine/ref.h"
#include "engine/texture.h"

#include <SDL2/SDL_render.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace engine {

class PreparedCopies {
public:
    PreparedCopies(SDL_Renderer* renderer, std::uint32_t targetFormat);
    ~PreparedCopies();
    PreparedCopies(const PreparedCopies&) = delete;
    PreparedCopies& operator=(const PreparedCopies&) = delete;

    // One piece of a copy: the pixels [left, right) x [top, bottom) of the drawn size.
    struct Piece {
        SDL_Texture* texture;  // in the target's format when opaque, else in the image's
        bool opaque;           // copied without blending at full opacity, else blended
        int left, top, right, bottom;
    };
    using Copy = std::vector<Piece>;  // empty: draw the original
    struct Tinted {
        const Copy& copy;
        bool tintBaked;  // false: the copy is plain, draw it modulated by the tint
    };
    // The copy of `region` (in texels) of `texture` drawn at `width` x `height` pixels, tinted
    // by `tint`'s colour (white: untinted; its alpha is not used).
    // `nearest` stretches by the nearest texel whatever the texture's filter.
    Tinted get(Texture& texture, const SDL_Rect& region, int width, int height, SDL_Color tint, bool nearest);
    // At the end of each frame: drops the copies unused for kKeptFrames frames.
    void endFrame();

    static constexpr std::uint32_t kKeptFrames = 30;

private:
    // The texture, its region, the drawn size, the tint (0xRRGGBB) and nearest stretching.
    using Key = std::tuple<const Texture*, int, int, int, int, int, int, std::uint32_t, bool>;
    struct Entry {
        RefPtr<Texture> source;
        Copy copy;
        std::uint32_t lastUsed;
    };
    struct TintSeen {
        std::uint32_t tint;
        std::uint32_t since;     // the frame it replaced another tint
        std::uint32_t lastSeen;
    };
    const Copy& find(Texture& texture, const Key& key);
    Copy make(Texture& texture, const SDL_Rect& region, int width, int height, std::uint32_t tint, bool nearest) const;

    SDL_Renderer* renderer_;
    std::uint32_t targetFormat_;
    std::map<Key, Entry> entries_;
    std::map<Key, TintSeen> tintsSeen_;  // by the key with a white tint
    std::uint32_t frame_ = 0;
};

}  // namespace engine
