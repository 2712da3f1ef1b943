#pragma once
// Text set in a font: lines broken at "\n" and, with a fixed width, wrapped at spaces;
// each line cut into runs of one direction that are shaped (joined Arabic letters, ligatures)
// and placed in visual order; then drawn with colour, outline, glow and underline into an
// RGBA32 image.
//
// Everything is laid out in pixels at a pixel scale (the content scale) so that text stays
// crisp on large screens; the size in points is the pixel size divided by that scale. The
// size is known from the layout alone, before (or without) drawing. Main thread only.

#include "engine/image.h"
#include "engine/types.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextHAlignment { Left, Center, Right };

struct TextOutline {
    Color4B color = Color4B::BLACK;
    float width = 1;  // points
};

struct TextStyle {
    std::string font = "Arial";  // a font file or a system font name, as FontCache takes it
    float fontSize = 12;         // points
    Color4B color = Color4B::WHITE;
    std::optional<TextOutline> outline;
    std::optional<Color4B> glow;  // a soft halo of this colour around the letters
    bool underline = false;
    TextHAlignment alignment = TextHAlignment::Left;
    float width = 0;  // points; 0 sizes the text to its longest line, more wraps the lines to it
};

// A tab is as wide as this many spaces.
inline constexpr int kTabSpaces = 4;

struct TextRun {
    std::string utf8;          // logical order
    bool rightToLeft = false;
    char script[5] = "Latn";   // ISO 15924 code given to the shaper
    int x = 0;                 // pixels from the line's left edge
    int width = 0;             // pixels
};

struct TextLine {
    std::vector<TextRun> runs;  // visual order, left to right
    int width = 0;              // pixels
};

struct TextLayout {
    int fontPixels = 0;
    float pixelScale = 1;
    int lineSkip = 0, ascent = 0;
    int padding = 0;                  // pixels around the text kept for outline and glow
    int outlinePixels = 0, glowPixels = 0;
    int boxWidth = 0;                 // pixels of the area lines are aligned in
    std::vector<TextLine> lines;
    int pixelWidth = 0, pixelHeight = 0;  // of the whole image, padding included
    Size contentSize;                     // the same in points
};

// Layouts kept by everything a layout is made from (the font opened for the style, its pixel
// size, the width, outline, glow and scale, and the text), and the width of every run shaped
// (by font, direction, script and text), so that a text laid out again costs a lookup and a
// run met again in another layout (the same text with an outline, a line tried while
// wrapping) is not shaped again. Labels are built again and again with the same texts (every
// table, every dialog), and shaping is the costly part. Entries belong to the font they were
// made with: a name that opens another file, or fonts reopened after FontCache::clear(), make
// new ones. Each table is emptied when it reaches its bound. Main thread only, like the fonts.
class TextLayoutCache {
public:
    explicit TextLayoutCache(std::size_t mostLayouts = 512, std::size_t mostRuns = 2048);
    ~TextLayoutCache();
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;

    // What layoutTextAfresh() gives, shared with every other request for the same layout.
    std::shared_ptr<const TextLayout> layout(std::string_view utf8, const TextStyle& style, float pixelScale = 1);

    std::size_t layoutCount() const;
    std::size_t runCount() const;

    // The cache behind layoutText() and the labels.
    static TextLayoutCache& shared();

private:
    struct Tables;
    std::unique_ptr<Tables> tables_;
};

// Lays the text out; an empty text gives no lines and a height of 0. Through the shared cache.
TextLayout layoutText(std::string_view utf8, const TextStyle& style, float pixelScale = 1);
// The same, every run shaped and measured anew.
TextLayout layoutTextAfresh(std::string_view utf8, const TextStyle& style, float pixelScale = 1);

// Draws a layout made with the same style; null for an empty or oversized image.
SurfacePtr rasterizeText(const TextLayout& layout, const TextStyle& style);

struct RenderedText {
    SurfacePtr image;
    Size contentSize;
};
RenderedText renderText(std::string_view utf8, const TextStyle& style, float pixelScale = 1);

}  // namespace engine
