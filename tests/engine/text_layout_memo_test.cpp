// Layouts are remembered: a text laid out after another that differs in one input gives what
// it gives when laid out first, and a remembered layout is the one shaped afresh.

#include "engine/file_utils.h"
#include "engine/font.h"
#include "engine/text_layout.h"
#include "font_fixture.h"
#include "image_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using media_test::kArabicFont;
using media_test::kLatinFont;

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

std::string afresh(const Laid& laid) { return dump(layoutTextAfresh(laid.text, laid.style, laid.scale)); }

TEST(TextLayoutCache, GivesWhatShapingAfreshGivesWithinItsBounds) {
    const std::vector<std::string> texts = {
        "",
        "Ronda",
        "Ronda!",
        "1.250",
        "two\nlines\tand a tab",
        "\xd8\xb1\xd9\x88\xd9\x86\xd8\xaf\xd8\xa9 and ronda 15",  // Arabic, then Latin
        "Play again with the same seats and the same coins, then leave the table",
        std::string("a\0b", 3),
    };
    std::vector<Laid> laid;
    for (const std::string& text : texts) {
        for (const char* font : {kLatinFont, kArabicFont}) {
            Laid plain{text, {}, 1};
            plain.style.font = font;
            plain.style.fontSize = 15;
            laid.push_back(plain);
            Laid outlined = plain;  // the same runs in another layout
            outlined.style.outline = TextOutline{Color4B::BLACK, 2};
            laid.push_back(outlined);
            Laid wrapped = plain;
            wrapped.style.width = 70;
            wrapped.style.glow = Color4B::WHITE;
            laid.push_back(wrapped);
            Laid scaled = wrapped;
            scaled.scale = 2;
            laid.push_back(scaled);
        }
    }
    // Small bounds, so that both tables are emptied many times over.
    TextLayoutCache cache(5, 7);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Laid& each : laid) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << ", \"" << each.text << "\" in " << each.style.font
                                            << " width " << each.style.width << " scale " << each.scale);
            EXPECT_EQ(dump(*cache.layout(each.text, each.style, each.scale)), afresh(each));
            EXPECT_LE(cache.layoutCount(), 5u);
            EXPECT_LE(cache.runCount(), 7u);
        }
    }
    // Asked again, a layout is the one kept, not a copy.
    const auto kept = cache.layout(laid[1].text, laid[1].style);
    EXPECT_EQ(cache.layout(laid[1].text, laid[1].style), kept);
}

TEST(TextLayoutCache, ARunIsMeasuredOnceWhateverTheLayoutAroundIt) {
    TextLayoutCache cache;
    Laid plain{"Zineb wins 2pt", {}, 1};
    plain.style.font = kArabicFont;
    plain.style.fontSize = 20;
    cache.layout(plain.text, plain.style);
    const std::size_t runs = cache.runCount();
    EXPECT_EQ(runs, 1u);
    Laid outlined = plain;
    outlined.style.outline = TextOutline{Color4B::BLACK, 1};
    EXPECT_EQ(dump(*cache.layout(outlined.text, outlined.style)), afresh(outlined));
    EXPECT_EQ(cache.runCount(), runs);
    EXPECT_EQ(cache.layoutCount(), 2u);
}

// A name whose file is replaced, or fails to open and is mended, lays out in what it opens
// now, never in what it opened when a layout of the same text was kept.
TEST(TextLayoutCache, FollowsTheFontANameOpensNow) {
    FileUtils* files = FileUtils::getInstance();
    const media_test::HighLowFontFolders folders;
    const std::filesystem::path& dir = folders.dir;
    TextLayoutCache cache;
    Laid laid{"Tringa and ronda paid", {}, 1};
    laid.style.font = "fonts/face.ttf";
    laid.style.fontSize = 20;
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::string fresh = afresh(laid);
        EXPECT_EQ(dump(*cache.layout(laid.text, laid.style)), fresh);
        EXPECT_EQ(dump(*cache.layout(laid.text, laid.style)), fresh) << "asked again";
        return fresh;
    };

    const std::string latin = check("the face first found");
    std::filesystem::copy_file(kArabicFont, dir / "high/fonts/face.ttf");
    files->forgetFoundPaths();
    EXPECT_NE(check("a copy higher up, announced"), latin);
    std::filesystem::remove(dir / "high/fonts/face.ttf");
    files->forgetFoundPaths();
    EXPECT_EQ(check("the copy gone again"), latin);

    // A file that is no font falls back to the default one until it is mended in place.
    const std::filesystem::path broken = dir / "high/fonts/broken.ttf";
    std::ofstream(broken) << "not a font";
    files->forgetFoundPaths();
    laid.style.font = "fonts/broken.ttf";
    check("a broken file");
    std::filesystem::copy_file(kArabicFont, broken, std::filesystem::copy_options::overwrite_existing);
    const std::string mended = check("the file mended");
    Laid arabic = laid;
    arabic.style.font = kArabicFont;
    EXPECT_EQ(mended, afresh(arabic));

    // Fonts closed and opened again make new entries.
    FontCache::getInstance()->clear();
    check("the fonts reopened");

}

}  // namespace
