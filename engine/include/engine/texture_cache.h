#pragma once
// The shared textures: one per image file, found through the search paths and keyed by its
// full path, and textures decoded from Base64 image data, keyed by a name the caller gives.
// Missing or undecodable images give null, never an abort. Main thread only.

#include "engine/ref.h"
#include "engine/texture.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

inline constexpr std::size_t kMaxBase64ImageChars = 16u * 1024 * 1024;

class TextureCache {
public:
    static TextureCache* getInstance();

    // Pixels per point of the textures created from now on (the director sets it from the
    // chosen resource set). Changing it empties the cache so that no texture keeps the old one.
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScale_; }

    // The texture of the file, loaded on first use; null when the file cannot be found or read.
    Texture* addImage(std::string_view path);
    // Starts reading and decoding these files on worker threads, side by side, so that the
    // addImage calls that follow find them decoded or wait only for what is left. Files that
    // are cached already, cannot be found or are not PNG are left to addImage.
    void preloadImages(const std::vector<std::string>& paths);
    // Decodes Base64 image data (at most kMaxBase64ImageChars of text). With a key, the
    // texture is cached under it and replaces whatever the key held; with an empty key it is
    // only returned (autoreleased). Null when decoding fails; a failure leaves the cache as it was.
    Texture* addImageFromBase64(std::string_view data, std::string_view key);

    // By key, or by the full path a file name resolves to; null when not cached.
    Texture* getTextureForKey(std::string_view key) const;
    void removeTextureForKey(std::string_view key);
    void removeAllTextures();

private:
    TextureCache() = default;
    std::string cacheKey(std::string_view key) const;

    float contentScale_ = 1.0f;
    std::map<std::string, RefPtr<Texture>, std::less<>> textures_;
    // One file being decoded; the result is read once the worker has been joined, and has no
    // value when the file turned out not to be PNG (addImage decodes it then).
    struct Preload {
        std::optional<SurfacePtr> result;
        std::jthread worker;  // declared last: joined before the result goes
    };
    std::map<std::string, std::unique_ptr<Preload>, std::less<>> preloads_;  // by full path
};

}  // namespace engine
