#pragma once
// For SDL's software renderer: copies of texture regions prepared at the pixel size and in
// the pixel format they are drawn at. SDL draws an upright quad as an image copy; when the
// copy scales, or the formats differ, every draw converts and stretches through temporary
// surfaces and blends pixel by pixel in a generic loop. A prepared copy is drawn 1:1 in the
// target's own format, the fast blit, and an opaque one without blending at all.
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

namespace engine {

class PreparedCopies {
public:
    PreparedCopies(SDL_Renderer* renderer, std::uint32_t targetFormat);
    ~PreparedCopies();
    PreparedCopies(const PreparedCopies&) = delete;
    PreparedCopies& operator=(const PreparedCopies&) = delete;

    struct Copy {
        SDL_Texture* texture = nullptr;  // null: draw the original
        bool opaque = false;             // every pixel has alpha 255
    };
    // The copy of `region` (in texels) of `texture` drawn at `width` x `height` pixels.
    Copy get(Texture& texture, const SDL_Rect& region, int width, int height);
    // At the end of each frame: drops the copies unused for kKeptFrames frames.
    void endFrame();

    static constexpr std::uint32_t kKeptFrames = 30;

private:
    using Key = std::tuple<const Texture*, int, int, int, int, int, int>;
    struct Entry {
        RefPtr<Texture> source;
        Copy copy;
        std::uint32_t lastUsed;
    };
    Copy make(Texture& texture, const SDL_Rect& region, int width, int height) const;

    SDL_Renderer* renderer_;
    std::uint32_t targetFormat_;
    std::map<Key, Entry> entries_;
    std::uint32_t frame_ = 0;
};

}  // namespace engine
