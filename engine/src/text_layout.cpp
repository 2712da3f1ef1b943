#include "engine/text_layout.h"

#include "bidi.h"
#include "engine/font.h"
#include "engine/log.h"
#include "text_shaping.h"
#include "utf8.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

bool isArabic(char32_t c) {
    return inRange(c, 0x0600, 0x06FF) || inRange(c, 0x0750, 0x077F) || inRange(c, 0x08A0, 0x08FF) ||
           inRange(c, 0xFB50, 0xFDFF) || inRange(c, 0xFE70, 0xFEFF);
}
bool isHebrew(char32_t c) { return inRange(c, 0x0590, 0x05FF) || inRange(c, 0xFB1D, 0xFB4F); }
bool isLatin(char32_t c) {
    return inRange(c, 'A', 'Z') || inRange(c, 'a', 'z') || inRange(c, 0x00C0, 0x024F) || inRange(c, 0x1E00, 0x1EFF);
}

// The script of a run: that of its first letter of a known script; a run of digits, spaces
// and punctuation alone takes the script its direction suggests.
const char* scriptOf(std::u32string_view text, bool rightToLeft) {
    for (char32_t c : text) {
        if (isArabic(c)) return "Arab";
        if (isHebrew(c)) return "Hebr";
        if (isLatin(c)) return "Latn";
    }
    return rightToLeft ? "Arab" : "Latn";
}

// Shapes runs with one font, its direction and script set for each run.
class Shaper {
public:
    explicit Shaper(TTF_Font* font) : font_(font) {}

    TextRun run(std::u32string_view text, bool rightToLeft) const {
        TextRun run;
        run.utf8 = utf8::encode(text);
        run.rightToLeft = rightToLeft;
        std::memcpy(run.script, scriptOf(text, rightToLeft), 5);
        prepareFontForRun(font_, run);
        int width = 0, height = 0;
        if (!run.utf8.empty() && TTF_SizeUTF8(font_, run.utf8.c_str(), &width, &height) == 0) run.width = width;
        return run;
    }

private:
    TTF_Font* font_;
};

// One paragraph with its resolved levels, cut into lines.
class ParagraphSetter {
public:
    ParagraphSetter(std::u32string text, const Shaper& shaper)
        : text_(std::move(text)), levels_(bidi::paragraphLevels(text_)), shaper_(shaper) {}

    TextLine line(std::size_t start, std::size_t end) const {
        TextLine line;
        end = trimmedEnd(start, end);
        for (const bidi::Run& run : bidi::visualRuns(levels_, start, end)) {
            TextRun shaped = shaper_.run(std::u32string_view(text_).substr(run.start, run.end - run.start),
                                         run.rightToLeft());
            shaped.x = line.width;
            line.width += shaped.width;
            line.runs.push_back(std::move(shaped));
        }
        return line;
    }

    int width(std::size_t start, std::size_t end) const { return line(start, end).width; }

    // Greedy filling: as many words as fit in `maxWidth`; a word wider than a whole line is
    // cut between characters.
    std::vector<TextLine> wrap(int maxWidth) const {
        std::vector<TextLine> lines;
        std::size_t lineStart = 0;
        while (lineStart < text_.size()) {
            std::size_t lineEnd = lineStart;  // end of the last word that fits
            std::size_t at = lineStart;
            while (at < text_.size()) {
                const std::size_t wordEnd = endOfWord(at);
                if (width(lineStart, wordEnd) > maxWidth) break;
                lineEnd = at = wordEnd;
            }
            if (lineEnd == lineStart) lineEnd = longestFittingPrefix(lineStart, maxWidth);
            lines.push_back(line(lineStart, lineEnd));
            lineStart = lineEnd;
            while (lineStart < text_.size() && text_[lineStart] == U' ') ++lineStart;
        }
        if (lines.empty()) lines.emplace_back();
        return lines;
    }

    std::size_t size() const { return text_.size(); }

private:
    // The end of the word starting at or after `at`, leading spaces included.
    std::size_t endOfWord(std::size_t at) const {
        while (at < text_.size() && text_[at] == U' ') ++at;
        while (at < text_.size() && text_[at] != U' ') ++at;
        return at;
    }

    std::size_t longestFittingPrefix(std::size_t start, int maxWidth) const {
        std::size_t end = start + 1;  // at least one character, even when it alone is too wide
        while (end < text_.size() && text_[end] != U' ' && width(start, end + 1) <= maxWidth) ++end;
        return end;
    }

    std::size_t trimmedEnd(std::size_t start, std::size_t end) const {
        while (end > start && text_[end - 1] == U' ') --end;
        return end;
    }

    std::u32string text_;
    std::vector<int> levels_;
    const Shaper& shaper_;
};

// "\r" dropped and each tab replaced by spaces, then split at "\n".
std::vector<std::u32string> paragraphsOf(std::string_view utf8Text) {
    std::vector<std::u32string> paragraphs(1);
    for (char32_t c : utf8::decode(utf8Text)) {
        if (c == U'\n')
            paragraphs.emplace_back();
        else if (c == U'\t')
            paragraphs.back().append(kTabSpaces, U' ');
        else if (c != U'\r')
            paragraphs.back().push_back(c);
    }
    return paragraphs;
}

int toPixels(float points, float scale) { return static_cast<int>(std::lround(points * scale)); }

// Layouts already made, by everything a layout is made from: labels are built again and again
// with the same texts (every table, every dialog), and shaping is the costly part. Emptied when
// it grows past its bound; main thread only, like the fonts.
class LayoutMemo {
public:
    struct Inputs {
        const TTF_Font* font;
        std::uint64_t fontGeneration;
        int fontPixels, fixedWidth, outlinePixels, glowPixels;
        float scale;
    };

    const TextLayout* find(std::string_view text, const Inputs& inputs) {
        makeKey(text, inputs);
        const auto found = layouts_.find(key_);
        return found == layouts_.end() ? nullptr : &found->second;
    }
    // Keeps `layout` under the key of the last find().
    void keep(const TextLayout& layout) {
        if (layouts_.size() >= kMostLayouts) layouts_.clear();
        layouts_.emplace(key_, layout);
    }

private:
    static constexpr std::size_t kMostLayouts = 512;

    void makeKey(std::string_view text, const Inputs& inputs) {
        // The fixed-size inputs first, so that any text (NUL bytes included) follows unambiguously.
        key_.assign(reinterpret_cast<const char*>(&inputs.font), sizeof inputs.font);
        const auto add = [this](const auto& value) { key_.append(reinterpret_cast<const char*>(&value), sizeof value); };
        add(inputs.fontGeneration);
        add(inputs.fontPixels);
        add(inputs.fixedWidth);
        add(inputs.outlinePixels);
        add(inputs.glowPixels);
        add(inputs.scale);
        key_.append(text);
    }

    std::unordered_map<std::string, TextLayout> layouts_;
    std::string key_;
};

LayoutMemo& layoutMemo() {
    static LayoutMemo memo;
    return memo;
}

}  // namespace

TextLayout layoutText(std::string_view utf8Text, const TextStyle& style, float pixelScale) {
    TextLayout layout;
    layout.pixelScale = pixelScale > 0 ? pixelScale : 1;
    const float scale = layout.pixelScale;
    layout.fontPixels = std::clamp(toPixels(style.fontSize, scale), 1, FontCache::kMaxFontPixels);
    TTF_Font* font = FontCache::getInstance()->getFont(style.font, layout.fontPixels);
    const int fixedWidth = std::max(0, toPixels(style.width, scale));
    if (!font) {
        log::error("no font to set text in");
        layout.boxWidth = layout.pixelWidth = fixedWidth;
        layout.contentSize = {static_cast<float>(fixedWidth) / scale, 0};
        return layout;
    }
    layout.ascent = TTF_FontAscent(font);
    // Some fonts (the game's Arabic-and-Latin face among them) declare their descender with the
    // wrong sign, which makes the reported line skip shorter than the glyphs; a line is never
    // shorter than the ascent plus the descent's magnitude.
    layout.lineSkip = std::max(TTF_FontLineSkip(font), layout.ascent + std::abs(TTF_FontDescent(font)));
    if (style.outline) layout.outlinePixels = std::max(1, toPixels(style.outline->width, scale));
    if (style.glow) layout.glowPixels = std::max(2, layout.fontPixels / 6);
    const LayoutMemo::Inputs inputs{font,
                                    FontCache::getInstance()->generation(),
                                    layout.fontPixels,
                                    fixedWidth,
                                    style.outline ? layout.outlinePixels : -1,
                                    style.glow ? layout.glowPixels : -1,
                                    scale};
    if (const TextLayout* made = layoutMemo().find(utf8Text, inputs)) return *made;
    layout.padding = std::max(layout.outlinePixels, layout.glowPixels);

    if (!utf8Text.empty()) {
        const Shaper shaper(font);
        for (std::u32string& paragraph : paragraphsOf(utf8Text)) {
            const ParagraphSetter setter(std::move(paragraph), shaper);
            if (fixedWidth > 0) {
                for (TextLine& line : setter.wrap(fixedWidth)) layout.lines.push_back(std::move(line));
            } else {
                layout.lines.push_back(setter.line(0, setter.size()));
            }
        }
    }

    int longest = 0;
    for (const TextLine& line : layout.lines) longest = std::max(longest, line.width);
    layout.boxWidth = fixedWidth > 0 ? fixedWidth : longest;
    const int textHeight = static_cast<int>(layout.lines.size()) * layout.lineSkip;
    const int pad = layout.lines.empty() ? 0 : layout.padding;
    layout.pixelWidth = layout.boxWidth + 2 * pad;
    layout.pixelHeight = textHeight + 2 * pad;
    layout.contentSize = {static_cast<float>(layout.pixelWidth) / scale, static_cast<float>(layout.pixelHeight) / scale};
    layoutMemo().keep(layout);
    return layout;
}

RenderedText renderText(std::string_view utf8Text, const TextStyle& style, float pixelScale) {
    const TextLayout layout = layoutText(utf8Text, style, pixelScale);
    return {rasterizeText(layout, style), layout.contentSize};
}

}  // namespace engine
