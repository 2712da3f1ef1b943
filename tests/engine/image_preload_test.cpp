/*
 * Checks the engine's PNG decoder against SDL_image pixel by pixel, and the texture cache's
 * preloading against plain loading. The decoding test hands the same bytes to both decoders. The
 * cache tests write files, preload them and then ask for textures by path. The cache is one object
 * shared by the whole process, so the fixture empties it before and after each test and gives each
 * test a fresh directory.
 */
#include "engine/image.h"
#include "engine/texture_cache.h"
#include "image_fixture.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace fs = std::filesystem;
using namespace engine;
using media_test::pixelAt;

namespace {

// Four pixels that tell the channels apart: opaque, translucent, transparent, grey.
constexpr SDL_Color kPixels[] = {{200, 30, 60, 255}, {10, 220, 90, 128}, {0, 0, 0, 0}, {77, 77, 77, 255}};

// Builds the 2 x 2 image from kPixels in RGBA first and converts it afterwards, so every format
// starts from the same four colours. A failed conversion comes back as a null pointer, which the
// caller checks.
SurfacePtr sample(Uint32 format) {
    SurfacePtr rgba(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32));
    for (int i = 0; i < 4; ++i) {
        // Rows are stepped by pitch, which may be larger than the 8 bytes of two pixels. For i = 3
        // this is row 1, byte 4: the bottom right pixel.
        auto* p = static_cast<Uint8*>(rgba->pixels) + (i / 2) * rgba->pitch + (i % 2) * 4;
        p[0] = kPixels[i].r, p[1] = kPixels[i].g, p[2] = kPixels[i].b, p[3] = kPixels[i].a;
    }
    if (format == SDL_PIXELFORMAT_RGBA32) return rgba;
    return SurfacePtr(SDL_ConvertSurfaceFormat(rgba.get(), format, 0));
}

SurfacePtr sdlImageDecode(const std::string& bytes) {
    // The stream reads straight from `bytes` without a copy, and the closing 1 makes IMG_Load_RW
    // free the stream, also when decoding fails.
    SurfacePtr decoded(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
    // The decoder picks its own format, but pixelAt reads four bytes a pixel in RGBA order, so the
    // result is converted first.
    return decoded ? SurfacePtr(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0)) : nullptr;
}

class ImagePreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = media_test::makeTempDir();
        cache->removeAllTextures();
    }
    void TearDown() override {
        cache->removeAllTextures();
        AutoreleasePool::instance().drain();
        fs::remove_all(dir);
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    TextureCache* cache = TextureCache::getInstance();
    fs::path dir;
};

// RGBA, RGB and palette files (as the asset tools write them) give the pixels SDL_image gives.
TEST_F(ImagePreloadTest, PngDecodesToTheSamePixelsAsSdlImage) {
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_INDEX8}) {
        SurfacePtr source = sample(format);
        ASSERT_TRUE(source) << SDL_GetPixelFormatName(format) << SDL_GetError();
        const std::string file = path("sample.png");
        ASSERT_EQ(IMG_SavePNG(source.get(), file.c_str()), 0) << IMG_GetError();
        const std::string bytes = media_test::readBytes(file);

        // The reference is SDL_image's result and not kPixels, because the conversion before
        // saving may change the colours: RGB24, for one, has no alpha to keep the 128 in.
        SurfacePtr ours = decodeImage(bytes), reference = sdlImageDecode(bytes);
        ASSERT_TRUE(ours && reference) << SDL_GetPixelFormatName(format);
        EXPECT_EQ(ours->format->format, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(ours->w, 2);
        ASSERT_EQ(ours->h, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                const SDL_Color a = pixelAt(ours.get(), x, y), b = pixelAt(reference.get(), x, y);
                EXPECT_EQ(std::memcmp(&a, &b, 4), 0)
                    << SDL_GetPixelFormatName(format) << " at " << x << "," << y << ": " << int(a.r) << " "
                    << int(a.g) << " " << int(a.b) << " " << int(a.a);
            }
    }
}

TEST_F(ImagePreloadTest, PreloadedFilesGiveTheSameTexturesAsDirectLoads) {
    media_test::writePng(path("red.png"), 5, 3, {255, 0, 0, 255});
    SurfacePtr jpeg = sample(SDL_PIXELFORMAT_RGB24);
    ASSERT_EQ(IMG_SaveJPG(jpeg.get(), path("photo.jpg").c_str(), 90), 0) << IMG_GetError();
    // The eight signature bytes are right and what follows is not a PNG chunk, so a check of the
    // signature alone would accept this file.
    media_test::writeText(path("broken.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "cut short");

    // One list mixes a good PNG, a JPEG, a damaged file, a missing one and a repeated path. None
    // of them may spoil the others, and the lookups below follow at once.
    cache->preloadImages({path("red.png"), path("photo.jpg"), path("broken.png"),
                          path("missing.png"), path("red.png")});

    Texture* red = cache->addImage(path("red.png"));
    ASSERT_TRUE(red);
    EXPECT_EQ(red->getContentSizeInPixels(), Size(5, 3));
    // (4, 2) is the last pixel of a 5 x 3 image, so a wrong width or pitch would show here.
    const SDL_Color c = pixelAt(red->image(), 4, 2);
    EXPECT_EQ((std::array{c.r, c.g, c.b, c.a}), (std::array<Uint8, 4>{255, 0, 0, 255}));
    // A second request returns the same pointer, so the texture is kept and not built again.
    EXPECT_EQ(cache->addImage(path("red.png")), red);

    Texture* photo = cache->addImage(path("photo.jpg"));  // not PNG: decoded here instead
    ASSERT_TRUE(photo);
    // Only the size is compared, since JPEG is lossy and the colours need not come back exactly.
    EXPECT_EQ(photo->getContentSizeInPixels(), Size(2, 2));

    EXPECT_EQ(cache->addImage(path("broken.png")), nullptr);
    EXPECT_EQ(cache->addImage(path("missing.png")), nullptr);
}

// The same path holds a red 2 x 2 image when it is preloaded and a blue 3 x 3 one when it is asked
// for. A preload that survived removeAllTextures would give the size 2 x 2.
TEST_F(ImagePreloadTest, EmptyingTheCacheDropsPreloadsSoAChangedFileIsReadAgain) {
    media_test::writePng(path("a.png"), 2, 2, {255, 0, 0, 255});
    cache->preloadImages({path("a.png")});
    cache->removeAllTextures();
    media_test::writePng(path("a.png"), 3, 3, {0, 0, 255, 255});

    Texture* texture = cache->addImage(path("a.png"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(3, 3));
    EXPECT_EQ(pixelAt(texture->image(), 0, 0).b, 255);
}

}  // namespace
