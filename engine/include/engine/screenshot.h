#pragma once
// Drawing without a display: SDL's software renderer drawing into a surface. No video
// driver is needed, so screenshots work headless (tests, the harness, `--screenshot`).

#include "engine/image.h"
#include "engine/renderer.h"

#include <memory>
#include <string>

namespace engine {

class Node;

// A surface and the software renderer drawing into it, kept between frames so that textures
// are uploaded once.
class OffscreenTarget {
public:
    // Null (with a warning in the log) when the size is not positive or SDL refuses.
    static std::unique_ptr<OffscreenTarget> create(int pixelWidth, int pixelHeight);

    // Draws the tree with `viewport` (whose pixel size should be the target's).
    void render(Node& root, const Viewport& viewport, Color4B background = Color4B::BLACK);
    // The pixels of the last frame; valid until the target is destroyed.
    SDL_Surface* surface() const { return surface_.get(); }
    Renderer& renderer() { return *renderer_; }

private:
    OffscreenTarget(SurfacePtr surface, SDL_Renderer* renderer);
    SurfacePtr surface_;
    std::unique_ptr<Renderer> renderer_;
};

// The running scene drawn at the director's frame size; null when no scene runs.
SurfacePtr renderToSurface();
// The same, written as a PNG file; false (with a warning) when nothing could be drawn or written.
bool renderToPng(const std::string& path);
bool savePng(SDL_Surface* image, const std::string& path);

}  // namespace engine
