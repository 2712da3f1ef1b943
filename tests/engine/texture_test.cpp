/*
 * Exercises the texture cache from input to drawn pixels: image files and base64 strings go in,
 * shared textures come out, and their sizes, colours and identity are compared with known values.
 * The fixture works on the one shared cache, so each test starts and ends with it emptied and its
 * content scale at 1, in a temporary directory of its own. The png() helper returns the full path
 * of the file it writes, which then serves both as the name to load and as the cache key.
 */
#include "engine/base64.h"
#include "engine/image.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "image_fixture.h"

#include <SDL2/SDL_render.h>
#include <gtest/gtest.h>

#include <array>

namespace fs = std::filesystem;
using namespace engine;
using media_test::pixelAt;

namespace {

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = media_test::makeTempDir();
        cache->setContentScaleFactor(1);
        cache->removeAllTextures();
    }
    void TearDown() override {
        cache->removeAllTextures();
        cache->setContentScaleFactor(1);
        // Comes after the cache has let go, so that draining drops the references still waiting in
        // the pool.
        AutoreleasePool::instance().drain();
        fs::remove_all(dir);
    }
    std::string png(const char* name, int w, int h, SDL_Color colour = {255, 0, 0, 255}) {
        media_test::writePng(dir / name, w, h, colour);
        return (dir / name).string();
    }

    TextureCache* cache = TextureCache::getInstance();
    fs::path dir;
};

TEST_F(TextureTest, SizeInPointsIsPixelsOverTheContentScale) {
    const std::string sheet = png("sheet.png", 500, 400);
    struct Case {
        float scale;
        Size points;
    };
    for (const Case& c : {Case{1, {500, 400}}, Case{2, {250, 200}}}) {
        // The path is the same in both rounds and nothing here empties the cache between them, so
        // the size in points has to follow the current scale: 500 / 2 = 250 and 400 / 2 = 200.
        cache->setContentScaleFactor(c.scale);
        Texture* texture = cache->addImage(sheet);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getPixelsWide(), 500);
        EXPECT_EQ(texture->getPixelsHigh(), 400);
        EXPECT_EQ(texture->getContentSize(), c.points) << c.scale;
    }
}

TEST_F(TextureTest, FilesAreSharedByFullPathAndMissingOnesGiveNull) {
    const std::string path = png("a.png", 4, 2);
    Texture* first = cache->addImage(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache->addImage(path), first);
    EXPECT_EQ(cache->getTextureForKey(path), first);
    {
        const media_test::ScopedSearchPath search(dir);
        EXPECT_EQ(cache->addImage("a.png"), first);  // a relative name meets the same full path
        EXPECT_EQ(cache->getTextureForKey("a.png"), first);
    }
    // Drops the references waiting in the pool, so that the count below shows lasting owners
    // alone.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(first->referenceCount(), 1u);  // the cache's own reference keeps it

    EXPECT_EQ(cache->addImage((dir / "missing.png").string()), nullptr);
    media_test::writeText(dir / "not-an-image.png", "hello");
    EXPECT_EQ(cache->addImage((dir / "not-an-image.png").string()), nullptr);

    cache->removeTextureForKey(path);
    EXPECT_EQ(cache->getTextureForKey(path), nullptr);
}

TEST_F(TextureTest, Base64ImageIsCachedUnderItsKeyAndReAddingReplacesIt) {
    const std::string small = base64Encode(media_test::readBytes(png("small.png", 3, 2, {10, 20, 30, 255})));
    const std::string large = base64Encode(media_test::readBytes(png("large.png", 6, 5)));

    Texture* first = cache->addImageFromBase64(small, "FPRFLPC");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getContentSize(), Size(3, 2));
    // The last column and row of the 3 x 2 image, so the decoding must have reached its far
    // corner.
    const SDL_Color c = pixelAt(first->image(), 2, 1);
    EXPECT_EQ((std::array{c.r, c.g, c.b, c.a}), (std::array<Uint8, 4>{10, 20, 30, 255}));
    EXPECT_EQ(cache->getTextureForKey("FPRFLPC"), first);

    Texture* second = cache->addImageFromBase64(large, "FPRFLPC");
    ASSERT_TRUE(second);
    EXPECT_EQ(cache->getTextureForKey("FPRFLPC"), second);
    EXPECT_EQ(second->getContentSize(), Size(6, 5));

    // Without a key nothing is cached.
    Texture* unkeyed = cache->addImageFromBase64(small, "");
    ASSERT_TRUE(unkeyed);
    EXPECT_EQ(cache->getTextureForKey(""), nullptr);

    cache->removeTextureForKey("FPRFLPC");
    EXPECT_EQ(cache->getTextureForKey("FPRFLPC"), nullptr);
}

TEST_F(TextureTest, BadBase64ImagesGiveNullAndLeaveTheCachedOne) {
    Texture* kept = cache->addImageFromBase64(base64Encode(media_test::readBytes(png("k.png", 2, 2))), "FPRFLPC");
    ASSERT_TRUE(kept);

    // One pixel over the limit in width but a single row high: the length of a side is refused,
    // not the area.
    const std::string tooWide = media_test::readBytes(png("wide.png", kMaxImageSide + 1, 1));
    std::string truncatedPng = media_test::readBytes(png("t.png", 8, 8));
    // A PNG signature takes 8 bytes and the header chunk 25, so 30 bytes end inside that chunk's
    // checksum, before any pixel data.
    truncatedPng.resize(30);

    const std::string cases[] = {
        "not base64 at all!",
        base64Encode("plain text, no image"),
        base64Encode(truncatedPng),
        base64Encode(tooWide),
        std::string(kMaxBase64ImageChars + 4, 'A'),
        "",
    };
    for (const std::string& data : cases) {
        // The label is cut to 40 characters because one case is longer than the base64 limit.
        EXPECT_EQ(cache->addImageFromBase64(data, "FPRFLPC"), nullptr) << data.substr(0, 40);
        EXPECT_EQ(cache->getTextureForKey("FPRFLPC"), kept);
    }
}

TEST_F(TextureTest, ProbeReadsPngAndJpegHeaderSizes) {
    int w = 0, h = 0;
    ASSERT_TRUE(probeImageSize(media_test::readBytes(png("p.png", 37, 12)), w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 12);

    static constexpr char kJpegHeader[] = "\xFF\xD8"  // start of image
                                          "\xFF\xE0\x00\x04\x00\x00"  // an application segment
                                          "\xFF\xC0\x00\x11\x08\x01\x2C\x02\x80";  // frame: 300 high, 640 wide
    // The length is passed because the header contains zero bytes; the 1 taken off is the
    // literal's own terminator. Sizes are big-endian, height first: 0x012C is 300 and 0x0280 is
    // 640.
    const std::string jpeg(kJpegHeader, sizeof kJpegHeader - 1);
    ASSERT_TRUE(probeImageSize(jpeg, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 300);
    // Ten bytes are the start marker (2), the application segment (6) and the frame marker (2), so
    // the size is cut off.
    EXPECT_FALSE(probeImageSize(jpeg.substr(0, 10), w, h));
    EXPECT_FALSE(probeImageSize("GIF89a", w, h));
}

TEST_F(TextureTest, UploadsOncePerRendererAndDrawsItsPixels) {
    Texture* texture = cache->addImage(png("blue.png", 2, 2, {0, 0, 255, 255}));
    ASSERT_TRUE(texture);
    SurfacePtr target = createImage(4, 4);
    // A software renderer draws straight into the target surface, whose pixels can then be read
    // without a window.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
    ASSERT_TRUE(renderer) << SDL_GetError();

    SDL_Texture* gpu = texture->gpuTexture(renderer);
    ASSERT_TRUE(gpu);
    EXPECT_EQ(texture->gpuTexture(renderer), gpu);

    // Set after the upload, so the change has to reach the GPU texture that already exists.
    texture->setTexParameters({TextureFilter::Nearest, TextureWrap::Repeat, TextureWrap::Repeat});
    SDL_ScaleMode mode{};
    SDL_GetTextureScaleMode(gpu, &mode);
    EXPECT_EQ(mode, SDL_ScaleModeNearest);

    // Covers columns and rows 1 and 2 of the 4 x 4 target, so (2, 2) lies inside and (0, 0)
    // outside.
    const SDL_Rect where{1, 1, 2, 2};
    SDL_RenderCopy(renderer, gpu, nullptr, &where);
    SDL_RenderPresent(renderer);
    const SDL_Color inside = pixelAt(target.get(), 2, 2), outside = pixelAt(target.get(), 0, 0);
    EXPECT_EQ((std::array{inside.r, inside.b, inside.a}), (std::array<Uint8, 3>{0, 255, 255}));
    EXPECT_EQ(outside.a, 0);

    // Must precede the destruction: SDL destroys a renderer's textures along with it, and the
    // cached texture would keep a dangling handle.
    Texture::forgetRenderer(renderer);
    SDL_DestroyRenderer(renderer);
}

}  // namespace
