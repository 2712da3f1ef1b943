// Drawing a text layout: the letters' coverage is gathered into one mask, which the outline
// widens and the glow blurs; the layers are then laid over each other in colour.

#include "engine/font.h"
#include "engine/log.h"
#include "engine/text_layout.h"
#include "text_shaping.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Coverage of one byte per pixel, stored row by row, from 0 for bare to 255 for full ink. With a
// width of 10, pixel (3, 2) is element 23. at() checks no bounds, so its callers must clip first.
struct Mask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;

    // The cast makes the product a size_t rather than an int. Starting at 0 matters, because
    // stamp() keeps the larger value.
    Mask(int w, int h) : width(w), height(h), alpha(static_cast<std::size_t>(w) * h, 0) {}
    std::uint8_t& at(int x, int y) { return alpha[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return alpha[static_cast<std::size_t>(y) * width + x]; }
};

// Adds a rendered run's coverage at (left, top); overlapping runs keep the stronger ink.
void stamp(Mask& mask, const SDL_Surface& run, int left, int top) {
    // Only the alpha channel is read, through the surface's own mask and shift; the pixels must be
    // 32 bits wide.
    const SDL_PixelFormat& format = *run.format;
    for (int y = 0; y < run.h; ++y) {
        const int my = top + y;
        if (my < 0 || my >= mask.height) continue;
        // The pitch counts bytes and may exceed the row's pixels, so the step is made on a byte
        // pointer before the cast.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(run.pixels) + y * run.pitch);
        for (int x = 0; x < run.w; ++x) {
            const int mx = left + x;
            if (mx < 0 || mx >= mask.width) continue;
            const auto a = static_cast<std::uint8_t>((row[x] & format.Amask) >> format.Ashift);
            // Taking the larger value instead of a sum cannot pass 255 where two runs meet.
            mask.at(mx, my) = std::max(mask.at(mx, my), a);
        }
    }
}

// Every pixel takes the strongest coverage within `radius` (a disc).
Mask dilate(const Mask& in, int radius) {
    // The result goes to a second mask; written in place, widened pixels would feed their
    // neighbours and spread further.
    Mask out(in.width, in.height);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            std::uint8_t strongest = 0;
            // Nothing exceeds 255, so the search of rows ends there.
            for (int dy = -radius; dy <= radius && strongest < 255; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= in.height) continue;
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx;
                    // With radius 2, offset (1, 1) is kept since 2 <= 4, and (2, 1) is dropped
                    // since 5 > 4.
                    if (sx < 0 || sx >= in.width || dx * dx + dy * dy > radius * radius) continue;
                    strongest = std::max(strongest, in.at(sx, sy));
                }
            }
            out.at(x, y) = strongest;
        }
    }
    return out;
}

// A box blur in each direction, three passes: close to a Gaussian of the radius.
Mask blur(Mask mask, int radius) {
    // A copy of the row or column being blurred: the mask is overwritten in place while the sum
    // still needs the old values.
    std::vector<int> line;
    auto pass = [&](bool horizontal) {
        const int count = horizontal ? mask.height : mask.width;
        const int length = horizontal ? mask.width : mask.height;
        line.resize(length);
        for (int i = 0; i < count; ++i) {
            auto value = [&](int k) -> std::uint8_t& { return horizontal ? mask.at(k, i) : mask.at(i, k); };
            for (int k = 0; k < length; ++k) line[k] = value(k);
            int sum = 0;
            // The window around pixel 0; places beyond the edge count as bare.
            for (int k = -radius; k <= radius; ++k) sum += (k >= 0 && k < length) ? line[k] : 0;
            for (int k = 0; k < length; ++k) {
                value(k) = static_cast<std::uint8_t>(sum / (2 * radius + 1));
                // Sliding the window by one drops one value and takes one in, so the cost per
                // pixel does not grow with the radius.
                const int leaving = k - radius, entering = k + radius + 1;
                if (leaving >= 0) sum -= line[leaving];
                if (entering < length) sum += line[entering];
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    return mask;
}

// Lays `colour`, covered by `mask`, over the image (straight alpha, "over").
void composite(SDL_Surface& image, const Mask& mask, Color4B colour, float strength = 1) {
    // The image's pixels are taken as four bytes in the order red, green, blue, alpha, and the
    // image must be at least as large as the mask.
    for (int y = 0; y < mask.height; ++y) {
        auto* row = static_cast<std::uint8_t*>(image.pixels) + y * image.pitch;
        for (int x = 0; x < mask.width; ++x) {
            const float sa = colour.a / 255.0f * mask.at(x, y) / 255.0f * strength;
            // Skipping bare pixels also keeps `oa`, the divisor below, above zero.
            if (sa <= 0) continue;
            std::uint8_t* p = row + x * 4;
            const float da = p[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            // Each colour is weighted by its share of the result, then divided by `oa` to return
            // to straight alpha. White at 0.5 over black at 0.5 gives `oa` 0.75 and the value 170.
            auto mix = [&](std::uint8_t source, std::uint8_t dest) {
                return static_cast<std::uint8_t>(std::clamp((source * sa + dest * da * (1 - sa)) / oa + 0.5f, 0.0f, 255.0f));
            };
            p[0] = mix(colour.r, p[0]);
            p[1] = mix(colour.g, p[1]);
            p[2] = mix(colour.b, p[2]);
            p[3] = static_cast<std::uint8_t>(std::clamp(oa * 255 + 0.5f, 0.0f, 255.0f));
        }
    }
}

int alignedLeft(const TextLayout& layout, const TextLine& line, TextHAlignment alignment) {
    // In a box of 100 pixels, a line of 60 starts at 20 when centred and at 40 when set to the
    // right.
    const int room = layout.boxWidth - line.width;
    switch (alignment) {
        case TextHAlignment::Center: return room / 2;
        case TextHAlignment::Right: return room;
        case TextHAlignment::Left: break;
    }
    return 0;
}

}  // namespace

SurfacePtr rasterizeText(const TextLayout& layout, const TextStyle& style) {
    if (layout.lines.empty() || layout.pixelWidth <= 0 || layout.pixelHeight <= 0) return nullptr;
    SurfacePtr image = createImage(layout.pixelWidth, layout.pixelHeight);
    if (!image) {
        log::warn("text image of {} x {} px refused", layout.pixelWidth, layout.pixelHeight);
        return nullptr;
    }
    // Same font name and pixel size as the layout was measured with, so the drawn glyphs match the
    // stored widths.
    TTF_Font* font = FontCache::getInstance()->getFont(style.font, layout.fontPixels);
    if (!font) return nullptr;

    Mask ink(layout.pixelWidth, layout.pixelHeight);
    // One pixel up to a font size of 27, two from 28.
    const int underlineThickness = std::max(1, layout.fontPixels / 14);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        const int top = layout.padding + static_cast<int>(i) * layout.lineSkip;
        const int left = layout.padding + alignedLeft(layout, line, style.alignment);
        for (const TextRun& run : line.runs) {
            if (run.utf8.empty() || run.width == 0) continue;
            // The font is shared and keeps the last run's direction and script, so they are set
            // again before each drawing.
            prepareFontForRun(font, run);
            // Drawn in opaque white, since only the coverage is kept; the style's colours come in
            // when the layers are composited.
            SurfacePtr drawn(TTF_RenderUTF8_Blended(font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255}));
            if (drawn) stamp(ink, *drawn, left + run.x, top);
        }
        if (style.underline && line.width > 0) {
            // The underline starts one thickness below the baseline. It goes into the same ink as
            // the letters, so glow and outline surround it too.
            const int y0 = top + layout.ascent + underlineThickness;
            for (int y = y0; y < y0 + underlineThickness && y < ink.height; ++y)
                for (int x = left; x < left + line.width && x < ink.width; ++x) ink.at(x, y) = 255;
        }
    }

    // Layers go from back to front. Widening and blurring work on copies, leaving `ink` sharp for
    // the last layer.
    if (style.glow) composite(*image, blur(dilate(ink, layout.glowPixels / 2), layout.glowPixels), *style.glow);
    if (style.outline) composite(*image, dilate(ink, layout.outlinePixels), style.outline->color);
    // The widened outline also covers the letters' own pixels, so the letters must come after it.
    composite(*image, ink, style.color);
    return image;
}

}  // namespace engine
