/*
 * Checks labels both by the size they report and by the pixels they leave. A test makes a label,
 * show() places it alone in the scene and draws it, and the ink found in the picture is compared
 * with the box that show() returns. Points count up from the bottom of the screen while picture
 * rows count down from the top, so show() turns the box over.
 */
#include "engine/harness.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace render_test;

namespace {

// The fonts are read from where the system installs them, so the tests using them need these files
// to be present.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kArabicFont = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";

class LabelTest : public RenderTest {
protected:
    // Draws the label alone with its bottom-left corner at (50, 50); returns the pixel box of
    // its content size.
    PixelBox show(Label* label) {
        // A label shown before stays in the scene. Removing it first could drop the last reference
        // to it before it is added again.
        if (label->getParent() != root.get()) {
            root->removeAllChildren();
            root->addChild(label);
        }
        label->setAnchorPoint({0, 0});
        label->setPosition(50, 50);
        draw(*root);
        const Size size = label->getContentSize();
        const int w = static_cast<int>(std::lround(size.width)), h = static_cast<int>(std::lround(size.height));
        // Turns the box over in a picture 320 rows high: a label 24 high has its top at row 320 -
        // 50 - 24 = 246. The count stays 0 because this box is no ink.
        return {50, 320 - 50 - h, w, h, 0};
    }
    // A label that drew nothing has a count of 0 and fails, so an empty picture cannot pass as
    // fitting. Ink may touch the edges of the box.
    static bool inside(const PixelBox& ink, const PixelBox& box) {
        return ink.count > 0 && ink.x >= box.x && ink.y >= box.y && ink.x + ink.w <= box.x + box.w &&
               ink.y + ink.h <= box.y + box.h;
    }
    RefPtr<Scene> root = Scene::create();
};

TEST_F(LabelTest, InkFillsTheContentSizeKnownBeforeDrawing) {
    struct Case {
        const char* name;
        std::string text;
        const char* font;
        float width;
        bool outline;
    };
    const Case cases[] = {
        {"one line", "Ronda 123", kFont, 0, false},
        {"outlined", "Ronda 123", kFont, 0, true},
        {"two lines", "Ronda\ntringa", kFont, 0, false},
        {"wrapped", "one two three four five six", kFont, 90, false},
        {"arabic", "\xd8\xb1\xd9\x88\xd9\x86\xd8\xaf\xd8\xa9", kArabicFont, 0, false},  // "ronda" in Arabic letters
        {"system font", "Arial text", "Arial", 0, false},
        // The game's face declares its descender with the wrong sign.
        {"game face", "Ronda Hg", "/usr/share/fonts/opentype/lemonada/Lemonada-SemiBold.otf", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::createWithTTF(c.text, c.font, 20, {c.width, 0});
        ASSERT_TRUE(label);
        if (c.outline) label->enableOutline({255, 0, 0, 255}, 1);
        const Size measured = label->getContentSize();
        EXPECT_GT(measured.width, 0);
        EXPECT_GT(measured.height, 0);
        if (c.width > 0) {
            // A wrapped label is as wide as it was told to be, not as wide as its longest line.
            EXPECT_EQ(measured.width, c.width);
        }
        const PixelBox box = show(label);
        const PixelBox ink = inkOfAnything();
        EXPECT_TRUE(inside(ink, box)) << "ink " << ink << " box " << box;
        // Letters reach close to the sides (the image has a pixel or so of padding) and
        // take up a fair share of the line height (tall in Arabic faces).
        EXPECT_LE(ink.x - box.x, 3);
        // Wrapped lines may end well short of the given width, so the right side is checked only
        // for labels that size themselves.
        if (c.width == 0) {
            EXPECT_LE(box.x + box.w - (ink.x + ink.w), 3);
        }
        // The ink must be taller than a third of the box: for a box 24 high, at least 9 rows.
        EXPECT_GT(ink.h * 3, box.h);
    }
}

// The size is read straight after each setString, with no drawing in between. Letters differ in
// width, so eight letters against two are only asked to be more than twice as wide.
TEST_F(LabelTest, NewTextIsMeasuredAtOnce) {
    Label* label = Label::createWithSystemFont("ab", "Arial", 20);
    const float narrow = label->getContentSize().width;
    label->setString("abcdefgh");
    EXPECT_GT(label->getContentSize().width, narrow * 2);
    EXPECT_EQ(label->describe(), "abcdefgh");
    label->setString("");
    EXPECT_EQ(label->getContentSize().height, 0);
    show(label);
    // A default PixelBox stands for no ink, so the empty string must leave the picture untouched.
    EXPECT_EQ(inkOfAnything(), PixelBox{});
}

TEST_F(LabelTest, WrappingToAWidthAddsLines) {
    Label* label = Label::createWithTTF("one two three four five six", kFont, 20);
    const Size oneLine = label->getContentSize();
    label->setWidth(90);
    EXPECT_EQ(label->getContentSize().width, 90);
    // Two lines would be about twice the height of one, so the factor 2.5 calls for a third line.
    EXPECT_GE(label->getContentSize().height, oneLine.height * 2.5f);
    label->setDimensions(90, 200);  // a fixed height, the text at its top
    EXPECT_EQ(label->getContentSize(), Size(90, 200));
    const PixelBox box = show(label);
    const PixelBox ink = inkOfAnything();
    EXPECT_TRUE(inside(ink, box));
    EXPECT_LE(ink.y - box.y, 8);
}

TEST_F(LabelTest, CentredLinesShareTheirSpareWidthEvenly) {
    Label* label = Label::createWithTTF("a", kFont, 20, {200, 0}, TextHAlignment::Center);
    const PixelBox box = show(label);
    const PixelBox ink = inkOfAnything();
    // With ink 12 wide, for example, (200 - 12) / 2 = 94 would be left on each side. The bound of
    // 80 rules out text set to the left, and the tolerance of 3 allows for an odd pixel and the
    // letter's own margins.
    const int left = ink.x - box.x, right = box.x + box.w - (ink.x + ink.w);
    EXPECT_GT(left, 80);
    EXPECT_NEAR(left, right, 3);
}

TEST_F(LabelTest, TextColourAlphaAndNodeOpacityBothFade) {
    struct Case {
        Color4B text;
        std::uint8_t opacity;
        int brightest;  // of the green channel, over black
    };
    // Over black the green left is the text's alpha times the node's opacity: 150 * 100 / 255 is
    // about 59. If only one of them counted, the last case would give 150 or 100.
    const Case cases[] = {
        {{0, 255, 0, 255}, 255, 255},
        {{0, 255, 0, 150}, 255, 150},
        {{0, 255, 0, 255}, 100, 100},
        {{0, 255, 0, 150}, 100, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brightest);
        Label* label = Label::createWithTTF("Hl", kFont, 40);
        label->setTextColor(c.text);
        label->setOpacity(c.opacity);
        show(label);
        int brightest = 0;
        // inkWhere serves here as a walk over the pixels: the lambda notes the greenest one and
        // returns false, so nothing counts as ink. Letter edges are blended, hence the maximum and
        // not an average.
        inkWhere([&](Rgba p) {
            brightest = std::max(brightest, p.g);
            EXPECT_EQ(p.r, 0);
            return false;
        });
        EXPECT_NEAR(brightest, c.brightest, 3);
    }
}

TEST_F(LabelTest, ChangingTheStyleRedrawsTheImage) {
    Label* label = Label::createWithTTF("Hl", kFont, 30);
    label->setTextColor({255, 0, 0, 255});
    show(label);
    EXPECT_GT(inkOf({255, 0, 0}).count, 50);
    // The same label is drawn a second time, so an image kept from the first drawing would still
    // show red.
    label->setTextColor({0, 0, 255, 255});
    show(label);
    EXPECT_EQ(inkOf({255, 0, 0}, 60).count, 0);
    EXPECT_GT(inkOf({0, 0, 255}).count, 50);
}

TEST_F(LabelTest, SizeInPointsHardlyDependsOnTheContentScale) {
    const Size atOne = Label::createWithTTF("Ronda tringa", kFont, 15)->getContentSize();
    // At about 4.27 pixels to a point, 15 points are 64 pixels. Glyph sizes are rounded
    // differently at that scale, so the sizes in points may differ by up to 2.
    Director::getInstance()->setContentScaleFactor(2048.0f / 480);
    const Size atMore = Label::createWithTTF("Ronda tringa", kFont, 15)->getContentSize();
    EXPECT_NEAR(atMore.width, atOne.width, 2);
    EXPECT_NEAR(atMore.height, atOne.height, 2);
}

}  // namespace
