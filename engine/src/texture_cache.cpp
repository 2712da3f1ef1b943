#include "engine/texture_cache.h"

#include "engine/base64.h"
#include "engine/file_utils.h"
#include "engine/log.h"

#include <SDL2/SDL_pixels.h>

#include <system_error>

namespace engine {
namespace {

// Runs on a worker thread: PNG decoding touches nothing shared.
std::optional<SurfacePtr> decodeIfPng(const std::string& fullPath) {
    std::string bytes;
    if (!FileUtils::readFile(fullPath, bytes) || !isPngData(bytes)) return std::nullopt;
    return decodeImage(bytes);
}

// SDL keeps one SDL_PixelFormat per pixel format, shared by every surface of that format:
// made with the first such surface and freed with the last, inside SDL where the thread
// sanitizer cannot follow it. Made here, on the thread that starts the decoders, and kept for
// the process, the RGBA32 one is never made or freed on a decoding thread, so the main thread
// never reads a format that a decoder made.
void keepRgbaFormat() {
    static SDL_PixelFormat* const kept = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    (void)kept;
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

void TextureCache::setContentScaleFactor(float scale) {
    if (!(scale > 0) || scale == contentScale_) return;
    contentScale_ = scale;
    textures_.clear();
}

Texture* TextureCache::addImage(std::string_view path) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log::warn("image not found: \"{}\"", path);
        return nullptr;
    }
    if (auto found = textures_.find(fullPath); found != textures_.end()) return found->second.get();
    SurfacePtr image;
    if (auto preload = preloads_.extract(fullPath)) {
        preload.mapped()->worker.join();
        std::optional<SurfacePtr>& decoded = preload.mapped()->result;
        image = decoded ? std::move(*decoded) : loadImageFile(fullPath);
    } else {
        image = loadImageFile(fullPath);
    }
    Texture* texture = Texture::create(std::move(image), contentScale_);
    if (texture) textures_[fullPath] = texture;
    return texture;
}

void TextureCache::preloadImages(const std::vector<std::string>& paths) {
    keepRgbaFormat();
    for (const std::string& path : paths) {
        std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
        if (fullPath.empty() || textures_.count(fullPath) || preloads_.count(fullPath)) continue;
        auto preload = std::make_unique<Preload>();
        try {
            preload->worker = std::jthread([slot = &preload->result, fullPath] { *slot = decodeIfPng(fullPath); });
        } catch (const std::system_error& error) {  // no thread to be had: addImage decodes it
            log::debug("image preload not started: {}", error.what());
            continue;
        }
        preloads_.emplace(std::move(fullPath), std::move(preload));
    }
}

Texture* TextureCache::addImageFromBase64(std::string_view data, std::string_view key) {
    if (data.size() > kMaxBase64ImageChars) {
        log::warn("Base64 image refused: {} characters", data.size());
        return nullptr;
    }
    const auto bytes = base64Decode(data);
    if (!bytes) {
        log::warn("Base64 image data is malformed");
        return nullptr;
    }
    Texture* texture = Texture::create(decodeImage(*bytes), contentScale_);
    if (texture && !key.empty()) textures_.insert_or_assign(std::string(key), RefPtr<Texture>(texture));
    return texture;
}

std::string TextureCache::cacheKey(std::string_view key) const {
    if (textures_.find(key) != textures_.end()) return std::string(key);
    return FileUtils::getInstance()->fullPathForFilename(key);
}

Texture* TextureCache::getTextureForKey(std::string_view key) const {
    auto found = textures_.find(cacheKey(key));
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTextureForKey(std::string_view key) {
    if (auto found = textures_.find(cacheKey(key)); found != textures_.end()) textures_.erase(found);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    preloads_.clear();  // waits for the workers; a file may change before it is asked for
}

}  // namespace engine
