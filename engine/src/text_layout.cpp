#include "engine/text_layout.h"

#include "bidi.h"
#include "engine/font.h"
#include "engine/log.h"
#include "text_shaping.h"
#include "utf8.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// Bytes of a fixed-size value appended to a key.
template <typename Value>
void appendBytes(std::string& key, const Value& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The widths of runs already measured, by font, direction, script and text.
class RunWidths {
public:
    explicit RunWidths(std::size_t most) : most_(most) {}

    // Null when not measured yet; the key of the last lookup stays for keep().
    const int* find(const TTF_Font* font, std::uint64_t fontGeneration, const TextRun& run) {
        // The fixed-size parts first, so that any text (NUL bytes included) follows unambiguously.
        key_.clear();
        appendBytes(key_, font);
        appendBytes(key_, fontGeneration);
        appendBytes(key_, run.rightToLeft);
        key_.append(run.script, 4);
        key_.append(run.utf8);
        const auto found = widths_.find(key_);
        return found == widths_.end() ? nullptr : &found->second;
    }
    void keep(int width) {
        if (widths_.size() >= most_) widths_.clear();
        widths_.emplace(key_, width);
    }
    std::size_t size() const { return widths_.size(); }

private:
    std::size_t most_;
    std::unordered_map<std::string, int> widths_;
    std::string key_;
};

// Shapes runs with one font, its direction and script set for each run; with `known`, a run
// measured before is not measured again.
class Shaper {
public:
    Shaper(TTF_Font* font, std::uint64_t fontGeneration, RunWidths* known)
        : font_(font), fontGeneration_(fontGeneration), known_(known) {}

    TextRun run(std::u32string_view text, bool rightToLeft) const {
        TextRun run;
        run.utf8 = utf8::encode(text);
        run.rightToLeft = rightToLeft;
        std::memcpy(run.script, scriptOf(text, rightToLeft), 5);
        if (known_) {
            if (const int* width = known_->find(font_, fontGeneration_, run)) {
                run.width = *width;
                return run;
            }
        }
        prepareFontForRun(font_, run);
        int width = 0, height = 0;
        if (!run.utf8.empty() && TTF_SizeUTF8(font_, run.utf8.c_str(), &width, &height) == 0) run.width = width;
        if (known_) known_->keep(run.width);
        return run;
    }

private:
    TTF_Font* font_;
    std::uint64_t fontGeneration_;
    RunWidths* known_;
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

// A layout's font and the metrics that follow from the style alone.
struct LayoutStart {
    TextLayout layout;
    TTF_Font* font = nullptr;  // null when no font at all can be opened
    int fixedWidth = 0;        // pixels
};

LayoutStart startLayout(const TextStyle& style, float pixelScale) {
    LayoutStart start;
    TextLayout& layout = start.layout;
    layout.pixelScale = pixelScale > 0 ? pixelScale : 1;
    const float scale = layout.pixelScale;
    layout.fontPixels = std::clamp(toPixels(style.fontSize, scale), 1, FontCache::kMaxFontPixels);
    start.font = FontCache::getInstance()->getFont(style.font, layout.fontPixels);
    start.fixedWidth = std::max(0, toPixels(style.width, scale));
    if (!start.font) {
        log::error("no font to set text in");
        layout.boxWidth = layout.pixelWidth = start.fixedWidth;
        layout.contentSize = {static_cast<float>(start.fixedWidth) / scale, 0};
        return start;
    }
    layout.ascent = TTF_FontAscent(start.font);
    // Some fonts (the game's Arabic-and-Latin face among them) declare their descender with the
    // wrong sign, which makes the reported line skip shorter than the glyphs; a line is never
    // shorter than the ascent plus the descent's magnitude.
    layout.lineSkip = std::max(TTF_FontLineSkip(start.font), layout.ascent + std::abs(TTF_FontDescent(start.font)));
    if (style.outline) layout.outlinePixels = std::max(1, toPixels(style.outline->width, scale));
    if (style.glow) layout.glowPixels = std::max(2, layout.fontPixels / 6);
    layout.padding = std::max(layout.outlinePixels, layout.glowPixels);
    return start;
}

// Sets the text's lines in the started layout and sizes it.
void finishLayout(LayoutStart& start, std::string_view utf8Text, std::uint64_t fontGeneration, RunWidths* known) {
    TextLayout& layout = start.layout;
    if (!utf8Text.empty()) {
        const Shaper shaper(start.font, fontGeneration, known);
        for (std::u32string& paragraph : paragraphsOf(utf8Text)) {
            const ParagraphSetter setter(std::move(paragraph), shaper);
            if (start.fixedWidth > 0) {
                for (TextLine& line : setter.wrap(start.fixedWidth)) layout.lines.push_back(std::move(line));
            } else {
                layout.lines.push_back(setter.line(0, setter.size()));
            }
        }
    }

    int longest = 0;
    for (const TextLine& line : layout.lines) longest = std::max(longest, line.width);
    layout.boxWidth = start.fixedWidth > 0 ? start.fixedWidth : longest;
    const int textHeight = static_cast<int>(layout.lines.size()) * layout.lineSkip;
    const int pad = layout.lines.empty() ? 0 : layout.padding;
    layout.pixelWidth = layout.boxWidth + 2 * pad;
    layout.pixelHeight = textHeight + 2 * pad;
    const float scale = layout.pixelScale;
    layout.contentSize = {static_cast<float>(layout.pixelWidth) / scale, static_cast<float>(layout.pixelHeight) / scale};
}

}  // namespace

struct TextLayoutCache::Tables {
    Tables(std::size_t mostLayouts, std::size_t mostRuns) : mostLayouts(mostLayouts), runs(mostRuns) {}

    std::size_t mostLayouts;
    std::unordered_map<std::string, std::shared_ptr<const TextLayout>> layouts;
    RunWidths runs;
    std::string key;
};

TextLayoutCache::TextLayoutCache(std::size_t mostLayouts, std::size_t mostRuns)
    : tables_(std::make_unique<Tables>(std::max<std::size_t>(1, mostLayouts), std::max<std::size_t>(1, mostRuns))) {}

TextLayoutCache::~TextLayoutCache() = default;

std::shared_ptr<const TextLayout> TextLayoutCache::layout(std::string_view utf8Text, const TextStyle& style,
                                                          float pixelScale) {
    LayoutStart start = startLayout(style, pixelScale);
    if (!start.font) return std::make_shared<const TextLayout>(std::move(start.layout));
    const std::uint64_t fontGeneration = FontCache::getInstance()->generation();
    const TextLayout& layout = start.layout;
    // The fixed-size inputs first, so that any text (NUL bytes included) follows unambiguously.
    // Colour, underline and alignment only change the drawing.
    std::string& key = tables_->key;
    key.clear();
    appendBytes(key, start.font);
    appendBytes(key, fontGeneration);
    appendBytes(key, layout.fontPixels);
    appendBytes(key, start.fixedWidth);
    appendBytes(key, style.outline ? layout.outlinePixels : -1);
    appendBytes(key, style.glow ? layout.glowPixels : -1);
    appendBytes(key, layout.pixelScale);
    key.append(utf8Text);
    if (const auto found = tables_->layouts.find(key); found != tables_->layouts.end()) return found->second;

    finishLayout(start, utf8Text, fontGeneration, &tables_->runs);
    auto made = std::make_shared<const TextLayout>(std::move(start.layout));
    if (tables_->layouts.size() >= tables_->mostLayouts) tables_->layouts.clear();
    tables_->layouts.emplace(key, made);
    return made;
}

std::size_t TextLayoutCache::layoutCount() const { return tables_->layouts.size(); }
std::size_t TextLayoutCache::runCount() const { return tables_->runs.size(); }

TextLayoutCache& TextLayoutCache::shared() {
    static TextLayoutCache cache;
    return cache;
}

TextLayout layoutText(std::string_view utf8Text, const TextStyle& style, float pixelScale) {
    return *TextLayoutCache::shared().layout(utf8Text, style, pixelScale);
}

TextLayout layoutTextAfresh(std::string_view utf8Text, const TextStyle& style, float pixelScale) {
    LayoutStart start = startLayout(style, pixelScale);
    if (start.font) finishLayout(start, utf8Text, FontCache::getInstance()->generation(), nullptr);
    return std::move(start.layout);
}

RenderedText renderText(std::string_view utf8Text, const TextStyle& style, float pixelScale) {
    const TextLayout layout = layoutText(utf8Text, style, pixelScale);
    return {rasterizeText(layout, style), layout.contentSize};
}

}  // namespace engine
