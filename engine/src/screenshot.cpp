/*
 * Draws the running scene once into memory with a software renderer and returns the picture as a
 * surface or writes it as a PNG. renderToPng takes the picture from renderToSurface, which sizes
 * an OffscreenTarget from the director's viewport, and passes it to savePng. A step that fails
 * yields null or false, which its caller hands on.
 */
#include "engine/screenshot.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/scene.h"

#include <SDL2/SDL_image.h>

namespace engine {

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxImageSide || pixelHeight > kMaxImageSide) {
        log::warn("offscreen target: bad size {} x {}", pixelWidth, pixelHeight);
        return nullptr;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        log::warn("offscreen target: no surface: {}", SDL_GetError());
        return nullptr;
    }
    // This renderer draws straight into the surface's pixels, so the surface has to outlive it;
    // the target takes both.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    if (!renderer) {
        log::warn("offscreen target: no software renderer: {}", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(std::move(surface), renderer));
}

OffscreenTarget::OffscreenTarget(SurfacePtr surface, SDL_Renderer* renderer)
    : surface_(std::move(surface)), renderer_(std::make_unique<Renderer>(renderer)) {}

void OffscreenTarget::render(Node& root, const Viewport& viewport, Color4B background) {
    renderer_->setViewport(viewport);
    renderer_->renderFrame(root, background);
    // SDL may queue draw commands. Without the flush the surface could be read before they have
    // reached its pixels.
    SDL_RenderFlush(renderer_->sdlRenderer());
}

SurfacePtr renderToSurface() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    const Viewport viewport = Viewport::fromDirector();
    auto target = OffscreenTarget::create(viewport.pixelWidth, viewport.pixelHeight);
    if (!target) return nullptr;
    target->render(*scene, viewport);
    // The conversion makes a new surface, so the result stays valid when the target and its own
    // surface go at the end of this function.
    return SurfacePtr(SDL_ConvertSurfaceFormat(target->surface(), SDL_PIXELFORMAT_RGBA32, 0));
}

bool savePng(SDL_Surface* image, const std::string& path) {
    if (!image || IMG_SavePNG(image, path.c_str()) != 0) {
        log::warn("cannot write the PNG file {}: {}", path, image ? SDL_GetError() : "nothing drawn");
        return false;
    }
    return true;
}

bool renderToPng(const std::string& path) {
    SurfacePtr image = renderToSurface();
    if (!image) {
        log::warn("no screenshot: no scene is running");
        return false;
    }
    return savePng(image.get(), path);
}

}  // namespace engine
