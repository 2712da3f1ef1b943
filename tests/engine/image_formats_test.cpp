// Decoding: only PNG and JPEG, and only after the header gave an allowed size, so that a few
// hostile bytes cannot make a decoder allocate gigabytes.
#include "image_fixture.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

namespace {

void putLittle(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putBig(std::string& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 70-byte BMP whose header claims 20000 x 20000 px at 32 bits (1.6 GB once decoded).
std::string hugeBmp() {
    std::string b = "BM";
    putLittle(b, 70, 4);
    putLittle(b, 0, 4);
    putLittle(b, 54, 4);
    putLittle(b, 40, 4);
    putLittle(b, 20000, 4);
    putLittle(b, 20000, 4);
    putLittle(b, 1, 2);
    putLittle(b, 32, 2);
    putLittle(b, 0, 4);
    putLittle(b, 0, 4);
    putLittle(b, 2835, 4);
    putLittle(b, 2835, 4);
    putLittle(b, 0, 4);
    putLittle(b, 0, 4);
    b.resize(70, '\0');
    return b;
}

// A 42-byte XCF claiming 40000 x 40000 px.
std::string hugeXcf() {
    std::string b("gimp xcf file\0", 14);
    putBig(b, 40000);
    putBig(b, 40000);
    putBig(b, 0);
    b.resize(42, '\0');
    return b;
}

// A PNG whose header claims a side over the limit.
std::string oversizedPngHeader(const std::string& png) {
    std::string b = png;
    std::string side;
    putBig(side, static_cast<std::uint32_t>(engine::kMaxImageSide) + 1);
    b.replace(16, 4, side);
    return b;
}

TEST(ImageFormats, OnlyPngAndJpegWithAnAllowedHeaderSizeAreDecoded) {
    const std::filesystem::path dir = media_test::makeTempDir();
    media_test::writePng(dir / "small.png", 3, 2, {0, 255, 0, 255});
    const std::string png = media_test::readBytes(dir / "small.png");

    engine::SurfacePtr sample(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24));
    ASSERT_TRUE(sample);
    ASSERT_EQ(IMG_SaveJPG(sample.get(), (dir / "small.jpg").c_str(), 90), 0) << IMG_GetError();
    ASSERT_EQ(SDL_SaveBMP(sample.get(), (dir / "small.bmp").c_str()), 0) << SDL_GetError();

    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"a PNG", png, true},
        {"a JPEG", media_test::readBytes(dir / "small.jpg"), true},
        {"a small BMP: not a format of the game", media_test::readBytes(dir / "small.bmp"), false},
        {"a 70-byte BMP claiming 20000 x 20000", hugeBmp(), false},
        {"a 42-byte XCF claiming 40000 x 40000", hugeXcf(), false},
        {"a PNG header over the side limit", oversizedPngHeader(png), false},
        {"a PNG cut after its header", png.substr(0, 33), false},
    };
    for (const Case& c : cases) {
        engine::SurfacePtr image = engine::decodeImage(c.bytes);
        EXPECT_EQ(image != nullptr, c.decodes) << c.what;
        if (image) EXPECT_EQ(image->format->format, SDL_PIXELFORMAT_RGBA32) << c.what;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
