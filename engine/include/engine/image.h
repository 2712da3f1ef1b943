#pragma once
// CPU-side images: SDL surfaces in RGBA32 (bytes R, G, B, A in memory, straight alpha), as
// textures keep them and renderers upload them.

#include <SDL2/SDL_surface.h>

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Limits on what is decoded: a larger file or image is refused before decoding, from the size
// its header gives, so hostile data cannot exhaust memory.
inline constexpr std::size_t kMaxEncodedImageBytes = 16u * 1024 * 1024;
inline constexpr int kMaxImageSide = 8192;

// A blank (fully transparent) RGBA32 image; null for a non-positive or oversized side.
SurfacePtr createImage(int width, int height);

// Decodes PNG and JPEG (the only formats the game uses) into RGBA32; null (and a warning in
// the log) for any other format, a header whose size cannot be read, and unreadable,
// undecodable or oversized data. PNG data is decoded by libpng alone and may be decoded on any
// thread; JPEG only on the main thread.
SurfacePtr decodeImage(std::string_view bytes);
SurfacePtr loadImageFile(const std::string& path);

// Whether the data starts with the PNG signature.
bool isPngData(std::string_view bytes);

// Width and height read from a PNG or JPEG header without decoding; false when the data is
// neither or the header is cut short.
bool probeImageSize(std::string_view bytes, int& width, int& height);

}  // namespace engine
