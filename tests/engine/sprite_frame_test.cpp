/*
 * Checks how a sprite sheet described by a property list becomes named frames, and how the list
 * parser underneath reads values. The sheet tests write a green 128 x 64 image and a list naming
 * it into a temporary folder, load the list through the shared SpriteFrameCache, then look frames
 * up by name. Broken variants are made by editing the same list text, so each differs from a
 * loadable sheet in one respect. The parser test works on strings in memory and needs no fixture.
 */
#include "engine/plist.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "image_fixture.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// An atlas of three frames: one plain, one rotated, one trimmed and placed by its
// sourceColorRect rather than an offset.
constexpr const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>brm-00.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{40,30}}</string>
            <key>offset</key><string>{1,-2}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{1,2},{40,30}}</string>
            <key>sourceSize</key><string>{40,34}</string>
        </dict>
        <key>bonus-ronda.png</key>
        <dict>
            <key>frame</key><string>{{50,0},{20,60}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{20,60}</string>
        </dict>
        <key>caf-00.gif</key>
        <dict>
            <key>frame</key><string>{{0,40},{10,10}}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{6,2},{10,10}}</string>
            <key>sourceSize</key><string>{20,20}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>size</key><string>{128,64}</string>
        <key>textureFileName</key><string>sheet.png</string>
    </dict>
</dict>
</plist>
)";

// The frame and texture caches are singletons that outlive a test, so what one test loads, and the
// content scale it sets, would leak into the next without the clearing done here.
class SpriteFrameTest : public ::testing::Test {
protected:
    // The image has to lie in the same folder as the list, because the list names it as plain
    // sheet.png. The cache is emptied so that a lookup can find just the frames this test adds.
    void SetUp() override {
        dir = media_test::makeTempDir();
        media_test::writePng(dir / "k2" / "sheet.png", 128, 64, {0, 255, 0, 255});
        media_test::writeText(dir / "k2" / "kelbo2.plist", kSheet);
        frames->removeSpriteFrames();
    }
    // The content scale goes back to 1 because one test raises it to 2. The files are deleted
    // last, after the caches have been emptied and the autorelease pool drained.
    void TearDown() override {
        frames->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        TextureCache::getInstance()->setContentScaleFactor(1);
        AutoreleasePool::instance().drain();
        fs::remove_all(dir);
    }
    std::string plist() const { return (dir / "k2" / "kelbo2.plist").string(); }

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    fs::path dir;
};

// The first frame lists both an offset and a sourceColorRect that disagree: the rectangle's centre
// (21, 17) against the source centre (20, 17) would give (1, 0), yet (1, -2) is expected, so a
// listed offset wins. The rotated frame keeps its listed 20 x 60 size, although it lies on the
// sheet as 60 x 20.
TEST_F(SpriteFrameTest, FramesCarryRectRotationOffsetAndOriginalSize) {
    ASSERT_TRUE(frames->addSpriteFramesWithFile(plist()));
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    const Case cases[] = {
        {"brm-00.png", {2, 4, 40, 30}, false, {1, -2}, {40, 34}},
        {"bonus-ronda.png", {50, 0, 20, 60}, true, {0, 0}, {20, 60}},
        // colour rect centre (11, 7) against the source centre (10, 10), y up
        {"caf-00.gif", {0, 40, 10, 10}, false, {1, 3}, {20, 20}},
    };
    for (const Case& c : cases) {
        SpriteFrame* frame = frames->getSpriteFrameByName(c.name);
        ASSERT_TRUE(frame) << c.name;
        EXPECT_EQ(frame->getRect(), c.rect) << c.name;
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.name;
        EXPECT_EQ(frame->getOffset(), c.offset) << c.name;
        EXPECT_EQ(frame->getOriginalSize(), c.original) << c.name;
        ASSERT_TRUE(frame->getTexture());
        // The texture is the whole sheet, so its width is 128 whichever frame asks.
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 128);
    }
    // The sheet image, next to its list, is the cache's shared texture.
    EXPECT_EQ(frames->getSpriteFrameByName("brm-00.png")->getTexture(),
              TextureCache::getInstance()->getTextureForKey((dir / "k2" / "sheet.png").string()));
    EXPECT_EQ(frames->getSpriteFrameByName("brm-01.png"), nullptr);
}

// The scale is set before loading. At 2 pixels per point the listed numbers are halved: the
// rectangle {2,4,40,30} reads as (1, 2, 20, 15), the offset (1, -2) as (0.5, -1) and the size 40 x
// 34 as 20 x 17. The rectangle in pixels stays as listed.
TEST_F(SpriteFrameTest, FramesAreInPointsAtTheContentScale) {
    TextureCache::getInstance()->setContentScaleFactor(2);
    ASSERT_TRUE(frames->addSpriteFramesWithFile(plist()));
    SpriteFrame* frame = frames->getSpriteFrameByName("brm-00.png");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getRect(), Rect(1, 2, 20, 15));
    EXPECT_EQ(frame->getRectInPixels(), Rect(2, 4, 40, 30));
    EXPECT_EQ(frame->getOffset(), Vec2(0.5f, -1));
    EXPECT_EQ(frame->getOriginalSize(), Size(20, 17));
}

TEST_F(SpriteFrameTest, UnreadableSheetsAddNothing) {
    // Each replace takes the length of the text it cuts out, 9 characters here and 15 in the next
    // line; a change to the sheet text must keep both in step.
    const std::string noImage = std::string(kSheet).replace(std::string(kSheet).find("sheet.png"), 9, "gone.png");
    const std::string badRect = std::string(kSheet).replace(std::string(kSheet).find("{{2,4},{40,30}}"), 15, "{{2,4},{40}}");
    const std::string notXml = std::string(kSheet).substr(0, 400);
    for (const std::string& text : {noImage, badRect, notXml}) {
        media_test::writeText(dir / "k2" / "broken.plist", text);
        EXPECT_FALSE(frames->addSpriteFramesWithFile((dir / "k2" / "broken.plist").string()));
        // In the bad-rectangle sheet this frame's own entry is intact, so its absence shows that
        // one bad frame rejects the whole sheet rather than being skipped.
        EXPECT_EQ(frames->getSpriteFrameByName("bonus-ronda.png"), nullptr);
    }
    EXPECT_FALSE(frames->addSpriteFramesWithFile((dir / "missing.plist").string()));
}

// Dictionary entries are found by key and array items by position, and an entity such as &amp;
// arrives decoded. An absent key gives null rather than an empty value.
TEST(Plist, ReadsNestedValuesAndRefusesWhatIsNoPlist) {
    const auto value = engine::parsePlist(
        "<plist><dict><key>n</key><integer>7</integer><key>r</key><real>2.5</real>"
        "<key>a</key><array><string>x &amp; y</string><true/></array><key>e</key><string/></dict></plist>");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->find("n")->asNumber(), 7.0);
    EXPECT_EQ(value->find("r")->asNumber(), 2.5);
    ASSERT_TRUE(value->find("a")->asArray());
    EXPECT_EQ(*value->find("a")->asArray()->at(0).asString(), "x & y");
    EXPECT_TRUE(value->find("a")->asArray()->at(1).asBool());
    EXPECT_EQ(*value->find("e")->asString(), "");
    EXPECT_EQ(value->find("missing"), nullptr);

    // In turn: a root that is not plist, a key without a value, a value without a key, an integer
    // that is no number, and elements left open.
    for (const char* bad : {"<dict/>", "<plist><dict><key>k</key></dict></plist>",
                            "<plist><dict><string>v</string></dict></plist>", "<plist><integer>x</integer></plist>",
                            "<plist><dict>"}) {
        EXPECT_FALSE(engine::parsePlist(bad)) << bad;
    }
}

}  // namespace
