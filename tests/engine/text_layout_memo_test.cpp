// Layouts are remembered: a text laid out after another that differs in one input gives what
// it gives when laid out first.

#include "engine/font.h"
#include "engine/text_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kArabicFont = "/usr/share/fonts/opentype/lemonada/Lemonada-SemiBold.otf";

struct Laid {
    std::string text;
    TextStyle style;
    float scale = 1;
};

// Everything a layout holds, as text, so that two layouts compare whole.
std::string dump(const TextLayout& layout) {
    std::string out = std::to_string(layout.fontPixels) + " " + std::to_string(layout.pixelScale) + " " +
                      std::to_string(layout.lineSkip) + " " + std::to_string(layout.ascent) + " " +
                      std::to_string(layout.padding) + " " + std::to_string(layout.outlinePixels) + " " +
                      std::to_string(layout.glowPixels) + " " + std::to_string(layout.boxWidth) + " " +
                      std::to_string(layout.pixelWidth) + "x" + std::to_string(layout.pixelHeight) + " " +
                      std::to_string(layout.contentSize.width) + "x" + std::to_string(layout.contentSize.height);
    for (const TextLine& line : layout.lines) {
        out += " |" + std::to_string(line.width);
        for (const TextRun& run : line.runs)
            out += " [" + run.utf8 + "@" + std::to_string(run.x) + "+" + std::to_string(run.width) +
                   (run.rightToLeft ? " rtl " : " ltr ") + run.script + "]";
    }
    return out;
}

std::string layOut(const Laid& laid) { return dump(layoutText(laid.text, laid.style, laid.scale)); }

TEST(TextLayoutMemo, EachInputOfALayoutGivesItsOwnLayout) {
    Laid base{"Tringa and ronda paid", {}, 1};
    base.style.font = kLatinFont;
    base.style.fontSize = 20;
    struct Case {
        const char* name;
        std::function<void(Laid&)> change;
    };
    const Case cases[] = {
        {"Text", [](Laid& l) { l.text = "Tringa and ronda paid!"; }},
        {"TextWithANulByte", [](Laid& l) { l.text = std::string("Tringa\0 and ronda paid", 23); }},
        {"Font", [](Laid& l) { l.style.font = kArabicFont; }},
        {"FontSize", [](Laid& l) { l.style.fontSize = 21; }},
        {"Width", [](Laid& l) { l.style.width = 90; }},
        {"Outline", [](Laid& l) { l.style.outline = TextOutline{Color4B::WHITE, 2}; }},
        {"OutlineWidth", [](Laid& l) { l.style.outline = TextOutline{Color4B::WHITE, 3}; }},
        {"Glow", [](Laid& l) { l.style.glow = Color4B::WHITE; }},
        {"Scale", [](Laid& l) { l.scale = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Laid changed = base;
        c.change(changed);
        FontCache::getInstance()->clear();  // forgets every layout made so far
        const std::string first = layOut(changed);
        FontCache::getInstance()->clear();
        const std::string reference = layOut(base);
        EXPECT_NE(layOut(changed), reference);
        EXPECT_EQ(layOut(changed), first);
        EXPECT_EQ(layOut(base), reference) << "asked again";
    }
}

}  // namespace
