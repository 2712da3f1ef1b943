/*
 * Finds the account's picture and makes it small enough to store as text. The candidate files are
 * tried in order; each is loaded, cropped to its central square, scaled down, encoded as PNG and
 * then as Base64. The first one that gets through all these steps wins, and the text "NULL" stands
 * for no picture.
 */
#include "host/account_picture.h"

#include "engine/base64.h"
#include "engine/log.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace host {
namespace fs = std::filesystem;

// Lists the candidates without looking at the disk, the home directory's file first; an account
// with neither a home nor a usable login gives an empty list.
std::vector<fs::path> accountPictureFiles(const DesktopAccount& account, const fs::path& accountsServiceIcons) {
    std::vector<fs::path> files;
    if (!account.home.empty()) files.push_back(fs::path(account.home) / ".face");
    // A login name is one path component; anything else would point outside the icon folder.
    const bool plainName = !account.login.empty() && account.login.find('/') == std::string::npos &&
                           account.login != "." && account.login != "..";
    if (plainName && !accountsServiceIcons.empty()) files.push_back(accountsServiceIcons / account.login);
    return files;
}

engine::SurfacePtr squareThumbnail(SDL_Surface* image, int side) {
    if (!image || image->w <= 0 || image->h <= 0 || side <= 0) return nullptr;
    const int square = std::min(image->w, image->h);
    // Pictures are only ever scaled down: a 100-pixel square asked for at 128 stays at 100.
    const int out = std::min(square, side);
    const int left = (image->w - square) / 2, top = (image->h - square) / 2;
    engine::SurfacePtr thumbnail = engine::createImage(out, out);
    if (!thumbnail) return nullptr;
    auto pixel = [](SDL_Surface* s, int x, int y) {
        return static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch + x * 4;
    };
    for (int oy = 0; oy < out; ++oy) {
        // Each output pixel averages its own block of source pixels. For a square of 300 scaled to
        // 128, rows 0 and 1 cover two source rows each and row 2 covers three (4 to 6). As out
        // never exceeds square, each block holds at least one pixel and count is never zero.
        const int y0 = top + oy * square / out, y1 = top + (oy + 1) * square / out;
        for (int ox = 0; ox < out; ++ox) {
            const int x0 = left + ox * square / out, x1 = left + (ox + 1) * square / out;
            // Colours weighted by their alpha, so that transparent pixels lend no colour.
            std::uint64_t r = 0, g = 0, b = 0, a = 0, count = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t* p = pixel(image, x, y);
                    r += std::uint64_t{p[0]} * p[3];
                    g += std::uint64_t{p[1]} * p[3];
                    b += std::uint64_t{p[2]} * p[3];
                    a += p[3];
                    ++count;
                }
            }
            std::uint8_t* q = pixel(thumbnail.get(), ox, oy);
            // An opaque pixel of red 200 beside a transparent one gives 200 * 255 / 255 = 200, not
            // a darkened 100; a wholly transparent block has no weight to divide by and becomes
            // black.
            q[0] = a ? static_cast<std::uint8_t>(r / a) : 0;
            q[1] = a ? static_cast<std::uint8_t>(g / a) : 0;
            q[2] = a ? static_cast<std::uint8_t>(b / a) : 0;
            q[3] = static_cast<std::uint8_t>(a / count);
        }
    }
    return thumbnail;
}

std::string encodePng(SDL_Surface* image) {
    // The PNG format chosen below reads the pixels as R, G, B, A bytes, so a surface of another
    // layout is refused.
    if (!image || image->format->format != SDL_PIXELFORMAT_RGBA32) return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image->w);
    png.height = static_cast<png_uint_32>(image->h);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call just reports the size needed; the second one writes and sets the
    // size really used.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image->pixels, image->pitch, nullptr)) return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image->pixels, image->pitch, nullptr)) return {};
    bytes.resize(size);
    return bytes;
}

std::string accountPictureBase64(const DesktopAccount& account, const fs::path& accountsServiceIcons, int side) {
    for (const fs::path& file : accountPictureFiles(account, accountsServiceIcons)) {
        std::error_code error;
        // The error code keeps an unreachable path from throwing; a missing file is passed over
        // without a warning.
        if (!fs::is_regular_file(file, error)) continue;
        engine::SurfacePtr image = engine::loadImageFile(file.string());
        engine::SurfacePtr thumbnail = squareThumbnail(image.get(), side);
        // A null image or thumbnail ends up here as empty text, so one check covers the failure of
        // any step.
        const std::string png = encodePng(thumbnail.get());
        if (!png.empty()) return engine::base64Encode(png);
        engine::log::warn("sign-in: the account picture {} is not an image the game can show", file.string());
    }
    return "NULL";
}

}  // namespace host
