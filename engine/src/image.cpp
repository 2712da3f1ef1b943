/*
 * Turns encoded PNG and JPEG bytes into RGBA32 surfaces, and makes blank ones. Bytes pass a length
 * limit, then a header probe that reads the size without decoding, then a limit on each side; only
 * after that does a decoder run. PNG goes through libpng directly, JPEG through SDL_image with a
 * conversion where needed. Failures come back as null, and the decoding steps log why.
 */
#include "engine/image.h"

#include "engine/file_utils.h"
#include "engine/log.h"

#include <SDL2/SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// The casts to unsigned char matter where char is signed: a byte of 0xFF would otherwise widen to
// a negative number. Bytes 0x01 0x02 give 258. The caller makes sure that both bytes exist.
std::uint32_t bigEndian16(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8 |
           static_cast<unsigned char>(b[at + 1]);
}
std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
    return bigEndian16(b, at) << 16 | bigEndian16(b, at + 2);
}

bool probePng(std::string_view b, int& width, int& height) {
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || !isPngData(b) || b.substr(12, 4) != "IHDR") return false;
    const std::uint32_t w = bigEndian32(b, 16), h = bigEndian32(b, 20);
    // A width above INT32_MAX would turn negative as an int, so it is capped and left for the side
    // limit to refuse.
    width = w > INT32_MAX ? INT32_MAX : static_cast<int>(w);
    height = h > INT32_MAX ? INT32_MAX : static_cast<int>(h);
    return true;
}

bool isStartOfFrame(unsigned char marker) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments from marker to marker until a frame header gives the size. Width and height
// are written only on success.
bool probeJpeg(std::string_view b, int& width, int& height) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
        return false;
    std::size_t at = 2;
    // Four bytes cover the marker and the length after it, the least that a step of the walk
    // reads.
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
        const auto marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker's two. Less than 2 is therefore
        // malformed, and the next marker lies 2 + length further on: a segment at offset 2 with
        // length 16 leads to offset 20.
        const std::uint32_t length = bigEndian16(b, at + 2);
        if (length < 2) return false;
        if (isStartOfFrame(marker)) {
            // length, precision, height, width
            if (at + 9 > b.size()) return false;
            // Counted from the marker: two bytes of marker, two of length and one of precision put
            // the height at 5 and the width at 7, which is why 9 bytes must be there.
            height = static_cast<int>(bigEndian16(b, at + 5));
            width = static_cast<int>(bigEndian16(b, at + 7));
            return true;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // scan data or end before any frame
        at += 2 + length;
    }
    return false;
}

bool sizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// libpng straight into RGBA32: one pass, no second conversion (SDL_image hands RGB files over
// as RGB24), and nothing shared between calls, so it runs on any thread. Like SDL_image,
// 16-bit files without colour-space chunks are taken as sRGB and cut to 8 bits.
SurfacePtr decodePng(std::string_view bytes, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = png.message;
        return nullptr;
    }
    png.format = PNG_FORMAT_RGBA;
    // Set after the begin call, which fills in the structure from the file's header.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    SurfacePtr image;
    if (sizeAllowed(static_cast<int>(std::min<png_uint_32>(png.width, INT32_MAX)),
                    static_cast<int>(std::min<png_uint_32>(png.height, INT32_MAX))))
        image.reset(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(png.width), static_cast<int>(png.height), 32,
                                                   SDL_PIXELFORMAT_RGBA32));
    // Null here means either a size over the limit or a surface SDL could not allocate. The finish
    // call that would free libpng's state is not reached, so it is freed by hand.
    if (!image) {
        error = fmt::format("no {} x {} px image", png.width, png.height);
        png_image_free(&png);
        return nullptr;
    }
    // libpng counts the row stride in components; with 8-bit components that equals SDL's pitch in
    // bytes.
    if (!png_image_finish_read(&png, nullptr, image->pixels, image->pitch, nullptr)) {
        error = png.message;
        return nullptr;  // finish_read has freed its state
    }
    return image;
}

}  // namespace

// Data shorter than 8 bytes simply compares unequal.
bool isPngData(std::string_view bytes) { return bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n"; }

bool probeImageSize(std::string_view bytes, int& width, int& height) {
    return probePng(bytes, width, height) || probeJpeg(bytes, width, height);
}

SurfacePtr createImage(int width, int height) {
    if (!sizeAllowed(width, height)) return nullptr;
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    // Zero in all four channels is transparent black.
    if (image) SDL_FillRect(image.get(), nullptr, 0);
    return image;
}

// Empty input gives null without a warning; the other refusals are logged.
SurfacePtr decodeImage(std::string_view bytes) {
    if (bytes.empty()) return nullptr;
    if (bytes.size() > kMaxEncodedImageBytes) {
        log::warn("image refused: {} bytes is over the {} byte limit", bytes.size(), kMaxEncodedImageBytes);
        return nullptr;
    }
    // Only the formats the game ships and receives, and only once the header gave a size that
    // is allowed: other decoders would allocate whatever their own headers claim.
    int width = 0, height = 0;
    if (!probeImageSize(bytes, width, height)) {
        log::warn("image refused: not PNG or JPEG data with a readable size");
        return nullptr;
    }
    if (!sizeAllowed(width, height)) {
        log::warn("image refused: {} x {} px", width, height);
        return nullptr;
    }
    if (isPngData(bytes)) {
        std::string error;
        SurfacePtr image = decodePng(bytes, error);
        if (!image) log::warn("image not decoded: {}", error);
        return image;
    }
    // The stream reads the caller's bytes in place, so they must last until it is closed.
    // IMG_LoadJPG_RW leaves the stream open, hence the close that follows.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr decoded(stream ? IMG_LoadJPG_RW(stream) : nullptr);
    if (stream) SDL_RWclose(stream);
    if (!decoded) {
        log::warn("image not decoded: {}", IMG_GetError());
        return nullptr;
    }
    // The probe's size came from the header alone; this checks the surface the decoder really
    // produced.
    if (!sizeAllowed(decoded->w, decoded->h)) {
        log::warn("image refused: {} x {} px", decoded->w, decoded->h);
        return nullptr;
    }
    // A surface already in RGBA32 is handed on without a copy.
    if (decoded->format->format == SDL_PIXELFORMAT_RGBA32) return decoded;
    SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) log::warn("image not converted to RGBA: {}", SDL_GetError());
    return converted;
}

SurfacePtr loadImageFile(const std::string& path) {
    std::string bytes, error;
    if (FileUtils::readFileStatus(path, bytes, kMaxEncodedImageBytes, &error) != FileUtils::ReadStatus::ok) {
        log::warn("image not read: \"{}\": {}", path, error);
        return nullptr;
    }
    return decodeImage(bytes);
}

}  // namespace engine
