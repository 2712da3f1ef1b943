#pragma once
// Small image files for the media tests, written into a fresh temporary directory.

#include "engine/file_utils.h"
#include "engine/image.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace media_test {

inline std::filesystem::path makeTempDir() {
    char pattern[] = "/tmp/ronda-media-XXXXXX";
    return mkdtemp(pattern);
}

// A PNG of one colour at `path`.
inline void writePng(const std::filesystem::path& path, int width, int height, SDL_Color colour) {
    std::filesystem::create_directories(path.parent_path());
    engine::SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(image);
    SDL_FillRect(image.get(), nullptr, SDL_MapRGBA(image->format, colour.r, colour.g, colour.b, colour.a));
    ASSERT_EQ(IMG_SavePNG(image.get(), path.c_str()), 0) << IMG_GetError();
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Points the file search at one directory for the life of the object.
class ScopedSearchPath {
public:
    explicit ScopedSearchPath(const std::filesystem::path& directory)
        : saved_(engine::FileUtils::getInstance()->getSearchPaths()) {
        engine::FileUtils::getInstance()->setSearchPaths({directory.string()});
    }
    ~ScopedSearchPath() { engine::FileUtils::getInstance()->setSearchPaths(saved_); }

private:
    std::vector<std::string> saved_;
};

// The pixel at (x, y) of an RGBA32 surface.
inline SDL_Color pixelAt(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace media_test
