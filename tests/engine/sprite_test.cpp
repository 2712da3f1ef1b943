/*
 * Checks what sprites put on the screen by drawing small textures enlarged and reading pixels
 * back. Most tests build a texture whose texels have distinct colours, so a wrong flip, turn or
 * rectangle shows up as a wrong colour at a known place. The helper show places, enlarges and
 * draws a sprite, and texelAt turns a position on it back into a screen pixel; tests that need
 * another placement add the sprite and draw by themselves. Points count y upwards while pixel rows
 * count downwards, which is why the expected boxes are written as 220 minus a height.
 */
#include "engine/actions_interval.h"
#include "engine/animation.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "image_fixture.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using namespace render_test;

namespace {

constexpr Rgba kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// The scene and the temporary folder are member initialisers, so they are built anew for each
// test, after the RenderTest base and before SetUp runs.
class SpriteTest : public RenderTest {
protected:
    // The texture and frame caches are shared between tests and are emptied before the base class
    // tears down; the folder goes last.
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        RenderTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // Shows the sprite 20 times enlarged with its bottom-left corner at (100, 100).
    void show(Sprite* sprite) {
        // With the anchor at the corner, scaling grows the sprite up and to the right from (100,
        // 100). A sprite of 2 x 2 points then covers pixel columns 100 to 139 and rows 180 to 219,
        // the numbers texelAt relies on. The sprite stays in the scene, so a test showing a second
        // one removes the first beforehand.
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(100, 100);
        sprite->setScale(20);
        scene->addChild(sprite);
        draw(*scene);
    }
    // The colour at a point given in texels of the shown sprite (x right, y up).
    Rgba texelAt(float x, float y) const { return at(100 + static_cast<int>(x * 20), 219 - static_cast<int>(y * 20)); }

    Scene* scene = Scene::create();
    std::filesystem::path dir = media_test::makeTempDir();
};

// 2 x 2 texels: red green / blue white.
Texture* quadrants() { return makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite}); }

// The rectangle counts y downwards from the top of the image, so {0, 1, 2, 1} is the blue and
// white row. Flipping exchanges colours within the chosen part and leaves the size alone.
TEST_F(SpriteTest, ShowsTheTextureUprightFlippedOrInPart) {
    struct Case {
        const char* name;
        bool flipX, flipY;
        Rect rect;
        Rgba topLeft, bottomRight;
    };
    const Case cases[] = {
        {"whole", false, false, {0, 0, 2, 2}, kRed, kWhite},
        {"flipped x", true, false, {0, 0, 2, 2}, kGreen, kBlue},
        {"flipped y", false, true, {0, 0, 2, 2}, kBlue, kGreen},
        {"right column", false, false, {1, 0, 1, 2}, kGreen, kWhite},
        {"bottom row", false, false, {0, 1, 2, 1}, kBlue, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Sprite* sprite = Sprite::createWithTexture(quadrants(), c.rect);
        ASSERT_TRUE(sprite);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        EXPECT_EQ(sprite->getContentSize(), c.rect.size);
        show(sprite);
        // Half a texel in from each edge is the middle of a 20-pixel block, away from the borders
        // between colours. For the whole image the top-left sample (0.5, 1.5) is pixel (110, 189).
        EXPECT_EQ(texelAt(0.5f, c.rect.size.height - 0.5f), c.topLeft);
        EXPECT_EQ(texelAt(c.rect.size.width - 0.5f, 0.5f), c.bottomRight);
        // The covered area is checked too, since two right corners would not reveal a sprite drawn
        // too large. The bottom row alone gives a box of 40 x 20 starting at row 200.
        EXPECT_EQ(inkOfAnything(), filled(100, 220 - 20 * static_cast<int>(c.rect.size.height),
                                          20 * static_cast<int>(c.rect.size.width),
                                          20 * static_cast<int>(c.rect.size.height)));
    }
}

// Positive angles turn clockwise: at 90 degrees red moves from the top left to the top right. A
// negative scale mirrors instead, swapping the two columns or the two rows.
TEST_F(SpriteTest, TurnedAndMirroredNodesTurnTheImage) {
    // The screen corners top-left, top-right, bottom-right, bottom-left.
    struct Case {
        float rotation, scaleX, scaleY;
        Rgba corners[4];
    };
    const Case cases[] = {
        {0, 1, 1, {kRed, kGreen, kWhite, kBlue}},
        {90, 1, 1, {kBlue, kRed, kGreen, kWhite}},
        {180, 1, 1, {kWhite, kBlue, kRed, kGreen}},
        {270, 1, 1, {kGreen, kWhite, kBlue, kRed}},
        {0, -1, 1, {kGreen, kRed, kBlue, kWhite}},
        {0, 1, -1, {kBlue, kWhite, kGreen, kRed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.scaleX << " " << c.scaleY);
        scene->removeAllChildren();
        Sprite* sprite = Sprite::createWithTexture(quadrants());
        // No anchor is set here, so the sprite turns and mirrors about its centre and covers the
        // same square in each case. Point y 150 is row 170 on a screen 320 high.
        sprite->setPosition(200, 150);
        sprite->setRotation(c.rotation);
        sprite->setScale(20 * c.scaleX, 20 * c.scaleY);
        scene->addChild(sprite);
        draw(*scene);
        // 40 x 40 pixels around (200, 170).
        EXPECT_EQ(at(190, 160), c.corners[0]);
        EXPECT_EQ(at(210, 160), c.corners[1]);
        EXPECT_EQ(at(210, 180), c.corners[2]);
        EXPECT_EQ(at(190, 180), c.corners[3]);
    }
}

// Each texel given to makeTexture becomes a block of 4 x 4 pixels, so sizes taken from pixels by
// mistake would come out four times too large.
TEST_F(SpriteTest, RectanglesAndSizesAreInPoints) {
    // 8 x 8 pixels at 4 pixels per point: 2 x 2 points; the point rectangle (1, 0, 1, 1) is
    // the top-right block of pixels.
    Texture* texture = quadrants();
    ASSERT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(Sprite::createWithTexture(texture)->getContentSize(), Size(2, 2));
    Sprite* sprite = Sprite::createWithTexture(texture, {1, 0, 1, 1});
    EXPECT_EQ(sprite->getContentSize(), Size(1, 1));
    show(sprite);
    EXPECT_EQ(inkOf(kGreen), filled(100, 200, 20, 20));
}

// A rotated frame is given its upright size, 3 x 2, although it takes up 2 x 3 on the sheet.
// Drawing has to turn it back, which six different colours make visible.
TEST_F(SpriteTest, ShowsRotatedAndTrimmedSheetFrames) {
    // The upright image is 3 x 2: A B C over D E F. The sheet stores it turned clockwise,
    // 2 x 3: D A / E B / F C.
    const Rgba a = kRed, b = kGreen, c = kBlue, d = kWhite, e{255, 255, 0}, f{255, 0, 255};
    Texture* sheet = makeTexture(2, 3, {d, a, e, b, f, c});
    SpriteFrame* rotated = SpriteFrame::create(sheet, {0, 0, 3, 2}, true, {0, 0}, {3, 2});
    Sprite* sprite = Sprite::createWithSpriteFrame(rotated);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(3, 2));
    show(sprite);
    const Rgba upright[2][3] = {{d, e, f}, {a, b, c}};  // bottom row first
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(texelAt(x + 0.5f, y + 0.5f), upright[y][x]) << x << "," << y;

    // A 1 x 1 image trimmed from a 3 x 3 original, moved one texel right of the centre.
    scene->removeAllChildren();
    // The content size is the untrimmed 3 x 3, so the sprite spans 60 x 60 pixels from (100, 160).
    // The single texel would sit in the middle at (120, 180); the offset of one moves it to x 140.
    SpriteFrame* trimmed = SpriteFrame::create(sheet, {0, 1, 1, 1}, false, {1, 0}, {3, 3});
    sprite = Sprite::createWithSpriteFrame(trimmed);
    EXPECT_EQ(sprite->getContentSize(), Size(3, 3));
    show(sprite);
    EXPECT_EQ(inkOfAnything(), filled(140, 180, 20, 20));
}

// Without a texture there is no image to take a size from, so the sprite starts at 0 x 0 and the
// texture rectangle alone gives it an extent.
TEST_F(SpriteTest, UntexturedSpriteIsFilledWithItsColour) {
    Sprite* bar = Sprite::create();
    EXPECT_EQ(bar->getContentSize(), Size(0, 0));
    bar->setTextureRect({0, 0, 3, 1});
    bar->setColor({30, 30, 30});
    EXPECT_EQ(bar->getContentSize(), Size(3, 1));
    show(bar);
    EXPECT_EQ(inkOf({30, 30, 30}), filled(100, 200, 60, 20));
}

// The colour multiplies the texture channel by channel: white times red stays red, while blue
// times red leaves nothing and turns black.
TEST_F(SpriteTest, ColourTintsTheTexture) {
    Sprite* sprite = Sprite::createWithTexture(quadrants());
    sprite->setColor({255, 0, 0});
    show(sprite);
    EXPECT_EQ(texelAt(1.5f, 0.5f), kRed);    // white tinted
    EXPECT_EQ(texelAt(0.5f, 0.5f), (Rgba{0, 0, 0}));  // blue has no red
}

// The rectangle is larger than the 2 x 1 texture in both directions, which needs wrapping set to
// repeat on both axes. Columns 0, 2 and 4 come out red and 1 and 3 green, the same in both rows.
TEST_F(SpriteTest, RepeatedTextureTilesALargerRectangle) {
    Texture* stripes = makeTexture(2, 1, {kRed, kGreen});
    stripes->setTexParameters({TextureFilter::Nearest, TextureWrap::Repeat, TextureWrap::Repeat});
    Sprite* carpet = Sprite::createWithTexture(stripes, {0, 0, 5, 2});
    show(carpet);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 2; ++y) EXPECT_EQ(texelAt(x + 0.5f, y + 0.5f), x % 2 ? kGreen : kRed) << x << "," << y;
    EXPECT_EQ(inkOfAnything(), filled(100, 180, 100, 40));
}

// A creator that cannot get its image or frame returns null instead of an empty sprite, so callers
// have to test the result. An image loaded from a file here has one pixel per point, hence 4 x 2.
TEST_F(SpriteTest, FilesAndFramesThatAreMissingGiveNull) {
    media_test::writePng(dir / "blue.png", 4, 2, {0, 0, 255, 255});
    Sprite* fromFile = Sprite::create((dir / "blue.png").string());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->getContentSize(), Size(4, 2));
    EXPECT_FALSE(Sprite::create((dir / "none.png").string()));
    EXPECT_FALSE(Sprite::createWithTexture(nullptr));
    EXPECT_FALSE(Sprite::createWithSpriteFrame(nullptr));
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("none.png"));
    EXPECT_FALSE(SpriteBatchNode::create((dir / "none.png").string(), 29));
    SpriteBatchNode* batch = SpriteBatchNode::create((dir / "blue.png").string(), 29);
    ASSERT_TRUE(batch);
    // The sprite and the batch name the same file and share one texture object.
    EXPECT_EQ(batch->getTexture(), fromFile->getTexture());
}

// The sprite starts on a single texel; setting a texture drops that rectangle and takes the full
// size of the new image. A file that cannot be loaded removes the texture but keeps the last size,
// 2 x 2, so a plain white square of 40 x 40 pixels is drawn.
TEST_F(SpriteTest, ReplacingTheTextureShowsAllOfTheNewOne) {
    media_test::writePng(dir / "wide.png", 6, 3, {0, 255, 0, 255});
    Sprite* sprite = Sprite::createWithTexture(quadrants(), {0, 0, 1, 1});
    sprite->setTexture((dir / "wide.png").string());
    EXPECT_EQ(sprite->getContentSize(), Size(6, 3));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 6, 3));
    sprite->setTexture(quadrants());
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    sprite->setTexture((dir / "none.png").string());  // untextured, same size
    EXPECT_FALSE(sprite->getTexture());
    show(sprite);
    EXPECT_EQ(inkOf(kWhite), filled(100, 180, 40, 40));
}

TEST_F(SpriteTest, FrameAnimationShowsEachFrameInTurn) {
    // The scene has to be running for the action to advance with the harness clock.
    Director::getInstance()->runWithScene(scene);
    Texture* sheet = makeTexture(3, 1, {kRed, kGreen, kBlue});
    std::vector<Ref*> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(SpriteFrame::create(sheet, {static_cast<float>(i), 0, 1, 1}));
    Sprite* sprite = Sprite::createWithSpriteFrame(static_cast<SpriteFrame*>(frames[0]));
    show(sprite);
    sprite->runAction(Animate::create(Animation::create(frames, 0.1f)));
    EXPECT_EQ(texelAt(0.5f, 0.5f), kRed);
    // At 0.1 s a frame, 0.15 s falls in the middle of the second one. A further second is far past
    // the total of 0.3 s, and the last frame stays up rather than the first returning. Advancing
    // time is followed by a new draw before the pixels are read.
    harness.advance(0.15);
    draw(*scene);
    EXPECT_EQ(texelAt(0.5f, 0.5f), kGreen);
    harness.advance(1);
    draw(*scene);
    EXPECT_EQ(texelAt(0.5f, 0.5f), kBlue);
}

}  // namespace
