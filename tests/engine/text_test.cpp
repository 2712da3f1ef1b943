#include "engine/file_utils.h"
#include "engine/font.h"
#include "engine/text_layout.h"
#include "font_fixture.h"
#include "image_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;
using media_test::pixelAt;

namespace {

using media_test::kArabicFont;
using media_test::kLatinFont;

TextStyle style(float size = 20, const char* font = kLatinFont) {
    TextStyle s;
    s.font = font;
    s.fontSize = size;
    return s;
}

// The columns [first, last] holding any ink (alpha above a threshold); {-1, -1} when blank.
std::pair<int, int> inkColumns(const SDL_Surface* image, int x0 = 0, int x1 = -1, int threshold = 64) {
    if (x1 < 0) x1 = image->w;
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < image->h; ++y)
            if (pixelAt(image, x, y).a > threshold) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The column whose ink reaches highest.
int highestInkColumn(const SDL_Surface* image) {
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x)
            if (pixelAt(image, x, y).a > 128) return x;
    return -1;
}

bool rowFullyInked(const SDL_Surface* image, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
        if (pixelAt(image, x, y).a < 200) return false;
    return true;
}

TEST(FontCache, SystemNamesAndMissingFilesFallBackToAnInstalledFont) {
    FontCache* fonts = FontCache::getInstance();
    EXPECT_TRUE(FontCache::isSystemFontName("Arial"));
    EXPECT_FALSE(FontCache::isSystemFontName("font/DKHobgoblin.otf"));
    EXPECT_FALSE(FontCache::isSystemFontName("fonts/CHLORINP.TTF"));
    // The game's own copy of the face comes first; without it the machine's font serves.
    const std::filesystem::path dir = media_test::makeTempDir();
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::copy_file(kArabicFont, dir / "fonts" / "arial.ttf");
    {
        const media_test::ScopedSearchPath search(dir);
        EXPECT_EQ(fonts->resolveFontPath("Arial"), (dir / "fonts" / "arial.ttf").string());
        EXPECT_EQ(fonts->resolveFontPath("arial"), (dir / "fonts" / "arial.ttf").string());
        std::filesystem::remove(dir / "fonts" / "arial.ttf");
        EXPECT_EQ(fonts->resolveFontPath("Arial"), kLatinFont);
        EXPECT_EQ(fonts->resolveFontPath("Some Unknown Face"), kLatinFont);
    }
    std::filesystem::remove_all(dir);

    TTF_Font* arial = fonts->getFont("Arial", 12);
    ASSERT_TRUE(arial);
    EXPECT_EQ(fonts->getFont("Arial", 12), arial);
    EXPECT_NE(fonts->getFont("Arial", 13), arial);
    EXPECT_EQ(fonts->getFont("/nowhere/font.ttf", 12), arial);
}

TEST(FontCache, AFoundFontFileIsLookedUpAgainWhenFilesAreSaidToHaveMoved) {
    // Search paths "high" then "low"; the face is first only in "low".
    FontCache* fonts = FontCache::getInstance();
    FileUtils* files = FileUtils::getInstance();
    const media_test::HighLowFontFolders folders;
    const std::filesystem::path& dir = folders.dir;
    TTF_Font* low = fonts->getFont("fonts/face.ttf", 21);
    ASSERT_TRUE(low);
    EXPECT_EQ(fonts->getFont("fonts/face.ttf", 21), low);

    // A copy that appears higher is used once its writer announces it.
    std::filesystem::copy_file(kArabicFont, dir / "high/fonts/face.ttf");
    files->forgetFoundPaths();
    TTF_Font* high = fonts->getFont("fonts/face.ttf", 21);
    ASSERT_TRUE(high);
    EXPECT_NE(high, low);

    // A face once open outlives its file, at any size; once the change is announced the
    // copy further down serves again.
    std::filesystem::remove(dir / "high/fonts/face.ttf");
    EXPECT_EQ(fonts->getFont("fonts/face.ttf", 21), high);
    TTF_Font* larger = fonts->getFont("fonts/face.ttf", 22);
    ASSERT_TRUE(larger);
    EXPECT_NE(larger, fonts->getFont(kLatinFont, 22));
    files->forgetFoundPaths();
    EXPECT_EQ(fonts->getFont("fonts/face.ttf", 21), low);

}

TEST(TextLayout, SizeFollowsTheTextLinesAndTabs) {
    const TextStyle s = style();
    const Size one = layoutText("ab", s).contentSize;
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);
    EXPECT_GT(layoutText("abcd", s).contentSize.width, one.width);
    EXPECT_GT(layoutText("a\tb", s).contentSize.width, layoutText("a b", s).contentSize.width);

    const TextLayout twoLines = layoutText("ab\nabcd", s);
    ASSERT_EQ(twoLines.lines.size(), 2u);
    EXPECT_EQ(twoLines.contentSize.height, 2 * one.height);
    EXPECT_EQ(twoLines.contentSize.width, layoutText("abcd", s).contentSize.width);

    const TextLayout empty = layoutText("", s);
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.contentSize, Size(0, 0));
    EXPECT_EQ(rasterizeText(empty, s), nullptr);
}

// Names and messages come from other players: bytes that are not UTF-8 show as U+FFFD.
TEST(TextLayout, MalformedUtf8ShowsReplacementCharacters) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"well formed", "a\xC3\xA9", "a\xC3\xA9"},
        {"stray byte", "a\xFF" "b", "a" + kReplacement + "b"},
        {"cut short", "a\xC3", "a" + kReplacement},
        {"overlong", "\xC0\xAF", kReplacement + kReplacement},
        {"surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        {"past the last plane", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
    };
    for (const Case& c : cases) {
        const TextLayout layout = layoutText(c.bytes, style());
        ASSERT_EQ(layout.lines.size(), 1u) << c.what;
        std::string shown;
        for (const TextRun& run : layout.lines[0].runs) shown += run.utf8;
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_GT(layout.contentSize.width, 0) << c.what;
        EXPECT_TRUE(rasterizeText(layout, style())) << c.what;
    }
}

TEST(TextLayout, PixelScaleSharpensWithoutChangingThePointSize) {
    const TextStyle s = style(15);
    const RenderedText normal = renderText("Ronda 2024", s, 1);
    const RenderedText sharp = renderText("Ronda 2024", s, 2);
    ASSERT_TRUE(normal.image && sharp.image);
    EXPECT_EQ(normal.contentSize, Size(normal.image->w, normal.image->h));
    EXPECT_EQ(sharp.contentSize, Size(sharp.image->w / 2.0f, sharp.image->h / 2.0f));
    EXPECT_GT(sharp.image->w, normal.image->w * 3 / 2);
    EXPECT_NEAR(sharp.contentSize.width, normal.contentSize.width, normal.contentSize.width * 0.1);
}

TEST(TextLayout, FixedWidthWrapsAtSpacesAndKeepsTheWidth) {
    TextStyle s = style(12);
    const char* text = "The last seat to capture takes the cards left at the end of the match";
    const float single = layoutText(text, s).contentSize.height;
    s.width = 120;
    const TextLayout wrapped = layoutText(text, s, 2);
    EXPECT_EQ(wrapped.contentSize.width, 120);
    EXPECT_GT(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.contentSize.height, single * wrapped.lines.size());
    std::string rejoined;
    for (const TextLine& line : wrapped.lines) {
        EXPECT_LE(line.width, 240);
        for (const TextRun& run : line.runs) rejoined += run.utf8 + " ";
    }
    EXPECT_EQ(rejoined, std::string(text) + " ");

    // A word wider than the line is cut rather than overflowing.
    s.width = 30;
    for (const TextLine& line : layoutText("Wwwwwwwwwwwwwwwwww", s).lines) EXPECT_LE(line.width, 30);
}

TEST(TextRaster, AlignmentMovesTheInkAcrossAFixedWidth) {
    TextStyle s = style();
    s.width = 200;
    struct Case {
        TextHAlignment alignment;
        int expectedLeft;  // where the ink should start, within a few pixels
    };
    const int textWidth = layoutText("ab", style()).lines[0].width;
    for (const Case& c : {Case{TextHAlignment::Left, 0}, Case{TextHAlignment::Center, (200 - textWidth) / 2},
                          Case{TextHAlignment::Right, 200 - textWidth}}) {
        s.alignment = c.alignment;
        const RenderedText text = renderText("ab", s);
        ASSERT_TRUE(text.image);
        EXPECT_EQ(text.image->w, 200);
        EXPECT_NEAR(inkColumns(text.image.get()).first, c.expectedLeft, 4) << static_cast<int>(c.alignment);
    }
}

TEST(TextRaster, ColourOutlineGlowAndUnderline) {
    TextStyle s = style(30);
    s.color = {153, 153, 153, 150};
    const RenderedText plain = renderText("H", s);
    ASSERT_TRUE(plain.image);
    Uint8 strongest = 0;
    for (int y = 0; y < plain.image->h; ++y)
        for (int x = 0; x < plain.image->w; ++x) {
            const SDL_Color p = pixelAt(plain.image.get(), x, y);
            if (p.a == 0) continue;
            EXPECT_EQ((std::array{p.r, p.g, p.b}), (std::array<Uint8, 3>{153, 153, 153}));
            strongest = std::max(strongest, p.a);
        }
    EXPECT_NEAR(strongest, 150, 1);

    // An outline of 2 points at scale 1 pads the text by 2 px a side and is drawn in its colour
    // just outside the letters.
    TextStyle outlined = style(30);
    outlined.outline = TextOutline{Color4B::BLACK, 2};
    const RenderedText o = renderText("H", outlined);
    ASSERT_TRUE(o.image);
    EXPECT_EQ(o.contentSize, Size(plain.contentSize.width + 4, plain.contentSize.height + 4));
    const auto [firstInk, lastInk] = inkColumns(o.image.get());
    const int row = o.image->h / 2;
    const SDL_Color edge = pixelAt(o.image.get(), firstInk, row);
    EXPECT_EQ((std::array{edge.r, edge.g, edge.b}), (std::array<Uint8, 3>{0, 0, 0}));

    // A glow reaches beyond the letters, fading.
    TextStyle glowing = style(30);
    glowing.glow = Color4B{255, 0, 0, 255};
    const RenderedText g = renderText("H", glowing);
    ASSERT_TRUE(g.image);
    const int inkLeft = inkColumns(g.image.get(), 0, -1, 250).first;
    const auto halo = inkColumns(g.image.get(), 0, inkLeft, 8);
    ASSERT_GE(halo.first, 0);
    const SDL_Color faint = pixelAt(g.image.get(), halo.first, g.image->h / 2);
    EXPECT_EQ(faint.r, 255);
    EXPECT_LT(faint.a, 128);

    // An underline: a solid row under the letters across the line.
    TextStyle underlined = style(30);
    underlined.underline = true;
    const TextLayout layout = layoutText("Hi there", underlined);
    const SurfacePtr u = rasterizeText(layout, underlined);
    const SurfacePtr bare = rasterizeText(layout, style(30));
    ASSERT_TRUE(u && bare);
    bool underlineFound = false;
    for (int y = layout.ascent; y < u->h && !underlineFound; ++y)
        underlineFound = rowFullyInked(u.get(), y, 0, layout.lines[0].width) &&
                         !rowFullyInked(bare.get(), y, 0, layout.lines[0].width);
    EXPECT_TRUE(underlineFound);
}

// Arabic "salam" joined, and the same four letters in their isolated presentation forms.
constexpr const char* kSalam = "\u0633\u0644\u0627\u0645";
constexpr const char* kSalamIsolated = "\uFEB1\uFEDD\uFE8D\uFEE1";

TEST(TextShaping, ArabicLettersJoinAndRunRightToLeft) {
    // Amiri, and DejaVu Sans, which the system font "Arial" falls back to.
    for (const char* font : {"/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf", kLatinFont}) {
        const TextStyle s = style(40, font);
        const TextLayout joined = layoutText(kSalam, s);
        const TextLayout isolated = layoutText(kSalamIsolated, s);
        ASSERT_EQ(joined.lines.size(), 1u);
        ASSERT_EQ(joined.lines[0].runs.size(), 1u);
        EXPECT_TRUE(joined.lines[0].runs[0].rightToLeft);
        EXPECT_STREQ(joined.lines[0].runs[0].script, "Arab");
        // Joined letters take their narrower connecting forms.
        EXPECT_LT(joined.lines[0].width, isolated.lines[0].width * 9 / 10) << font;

        // Alef then beh: the first letter, the tall alef, stands on the right.
        const RenderedText alefBeh = renderText("\u0627\u0628", s);
        ASSERT_TRUE(alefBeh.image);
        EXPECT_GT(highestInkColumn(alefBeh.image.get()), alefBeh.image->w / 2) << font;
    }
}

// Checks that the image of a line shows `piece` (drawn alone) somewhere in the span
// [x, x + width): its ink, pixel for pixel, at one horizontal shift.
void expectPieceWithin(const SDL_Surface* line, const std::string& piece, int x, int width, const TextStyle& s) {
    const RenderedText alone = renderText(piece, s);
    ASSERT_TRUE(alone.image) << piece;
    const SDL_Surface* p = alone.image.get();
    const auto [first, last] = inkColumns(p);
    ASSERT_GE(first, 0) << piece;
    const int inkWidth = last - first + 1;
    const int allowed = inkWidth * p->h / 100;
    int best = inkWidth * p->h;
    for (int at = std::max(0, x - 2); at + inkWidth <= std::min(line->w, x + width + 2); ++at) {
        int differing = 0;
        for (int y = 0; y < p->h && differing <= allowed; ++y)
            for (int px = 0; px < inkWidth; ++px)
                if (std::abs(pixelAt(p, first + px, y).a - pixelAt(line, at + px, y).a) > 16) ++differing;
        best = std::min(best, differing);
    }
    EXPECT_LE(best, allowed) << "\"" << piece << "\" not found in [" << x << ", " << x + width << ")";
}

TEST(TextShaping, MixedLinesPutEachRunInVisualOrder) {
    const TextStyle s = style(30, kArabicFont);
    const std::string arabic = kSalam;
    struct Piece {
        std::string text;
        bool rightToLeft;
    };
    struct Case {
        std::string line;
        std::vector<Piece> visual;  // left to right
    };
    const Case cases[] = {
        // A left-to-right paragraph: the Arabic word ends the line on the right.
        {"abc 123 " + arabic, {{"abc 123 ", false}, {arabic, true}}},
        // A right-to-left paragraph: its first word sits on the right; the Latin and the
        // number stay left to right, in their own order, on its left.
        {arabic + " abc 123", {{"abc 123", false}, {arabic + " ", true}}},
        // Numbers inside Arabic keep their digit order; the second word comes first from the left.
        {arabic + " 42 " + arabic, {{" " + arabic, true}, {"42", false}, {arabic + " ", true}}},
    };
    for (const Case& c : cases) {
        const TextLayout layout = layoutText(c.line, s);
        ASSERT_EQ(layout.lines.size(), 1u);
        const TextLine& line = layout.lines[0];
        ASSERT_EQ(line.runs.size(), c.visual.size()) << c.line;
        const SurfacePtr image = rasterizeText(layout, s);
        ASSERT_TRUE(image);
        for (std::size_t i = 0; i < c.visual.size(); ++i) {
            EXPECT_EQ(line.runs[i].utf8, c.visual[i].text) << c.line << " run " << i;
            EXPECT_EQ(line.runs[i].rightToLeft, c.visual[i].rightToLeft) << c.line << " run " << i;
            if (i > 0) {
                EXPECT_EQ(line.runs[i].x, line.runs[i - 1].x + line.runs[i - 1].width);
            }
            expectPieceWithin(image.get(), c.visual[i].text, line.runs[i].x, line.runs[i].width, s);
        }
    }
}

// A right-to-left mark opens a right-to-left paragraph even before a Latin name, which then
// sits on the right of the Arabic that follows it; the mark itself shows nothing.
TEST(TextShaping, ARightToLeftMarkTurnsALineLedByLatinRightToLeft) {
    const TextStyle s = style(30, kArabicFont);
    const std::string arabic = kSalam;
    const TextLayout layout = layoutText("\u200F" "abc " + arabic, s);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& runs = layout.lines[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].utf8, " " + arabic);
    EXPECT_TRUE(runs[0].rightToLeft);
    EXPECT_EQ(runs[1].utf8, "abc");
    EXPECT_FALSE(runs[1].rightToLeft);
    EXPECT_EQ(runs[2].utf8, "\u200F");
    EXPECT_EQ(runs[2].width, 0);
    const TextLayout unmarked = layoutText("abc " + arabic, s);
    EXPECT_EQ(unmarked.lines[0].runs.front().utf8, "abc ") << "without the mark the Latin leads on the left";
}

}  // namespace
