#pragma once
// Drawing a small tree offscreen and reading its pixels back, for the drawing tests.

#include "engine/director.h"
#include "engine/harness.h"
#include "engine/node.h"
#include "engine/screenshot.h"
#include "engine/texture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <ostream>

namespace render_test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}
// Channels within `tolerance` of each other: blending rounds.
inline bool near(Rgba a, Rgba b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    int count = 0;  // pixels of the colour, inside the box or not
    bool operator==(const PixelBox&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const PixelBox& b) {
    return out << "{x=" << b.x << " y=" << b.y << " w=" << b.w << " h=" << b.h << " count=" << b.count << "}";
}

// A texture of w x h points given row by row from the top, each point `block` pixels wide
// (SDL's software triangles sample textures of two pixels or fewer wrongly).
inline engine::Texture* makeTexture(int w, int h, std::initializer_list<Rgba> points, int block = 4) {
    engine::SurfacePtr image = engine::createImage(w * block, h * block);
    auto* bytes = static_cast<Uint8*>(image->pixels);
    int i = 0;
    for (const Rgba& c : points) {
        for (int y = 0; y < block; ++y)
            for (int x = 0; x < block; ++x) {
                Uint8* p = bytes + ((i / w) * block + y) * image->pitch + ((i % w) * block + x) * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        ++i;
    }
    engine::Texture* texture = engine::Texture::create(std::move(image), static_cast<float>(block));
    texture->setAliasTexParameters();  // exact texels when scaled up
    return texture;
}

// A harness at a frame size and an offscreen target of that size.
class RenderTest : public ::testing::Test {
protected:
    explicit RenderTest(engine::Size frame = {480, 320}) : harness(engine::Harness::Options{frame, {}}) {
        target = engine::OffscreenTarget::create(static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    // Draws the tree on black.
    SDL_Surface* draw(engine::Node& root) {
        target->render(root, engine::Viewport::fromDirector());
        return target->surface();
    }
    Rgba at(int x, int y) const {
        SDL_Surface* s = target->surface();
        Uint8 r, g, b, a;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4),
                    s->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    // The bounding box of the last frame's pixels that match.
    template <typename Match>
    PixelBox inkWhere(Match&& match) const {
        SDL_Surface* s = target->surface();
        int minX = s->w, minY = s->h, maxX = -1, maxY = -1, count = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (match(at(x, y))) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                    ++count;
                }
        if (count == 0) return {};
        return {minX, minY, maxX - minX + 1, maxY - minY + 1, count};
    }
    PixelBox inkOf(Rgba colour, int tolerance = 2) const {
        return inkWhere([&](Rgba c) { return near(c, colour, tolerance); });
    }
    // Anything but the black background.
    PixelBox inkOfAnything() const {
        return inkWhere([](Rgba c) { return !near(c, {0, 0, 0}, 8); });
    }
    // A box full of one colour: w * h pixels of it.
    static PixelBox filled(int x, int y, int w, int h) { return {x, y, w, h, w * h}; }

    engine::Harness harness;
    std::unique_ptr<engine::OffscreenTarget> target;
};

}  // namespace render_test
