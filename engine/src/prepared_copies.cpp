/*
 * Keeps ready-made textures of image regions, stretched to their drawn size, tinted, and cut into
 * opaque and translucent pieces. get() turns a request into a key, and find() looks it up in
 * entries_, calling make() on a miss. tintsSeen_ decides when a tint is baked in and when the
 * untinted copy is handed out instead. endFrame() drops what has gone unused for kKeptFrames
 * frames and advances frame_, the clock that ages are measured by. A returned copy is a reference
 * into the cache, so it must not be held past endFrame().
 */
#include "prepared_copies.h"

#include "engine/image.h"
#include "engine/log.h"

#include <SDL2/SDL_surface.h>

namespace engine {
namespace {

// Scaling by 255/255 changes no colour, so this value also stands for "no tint" in a key.
constexpr std::uint32_t kWhite = 0xffffff;

// Reads 32-bit pixels only. A format without alpha has a zero mask, which makes every pixel count
// as opaque.
bool opaqueAt(const SDL_Surface& surface, int x, int y) {
    const std::uint32_t alpha = surface.format->Amask;
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch);
    return (row[x] & alpha) == alpha;
}

bool spanOpaque(const SDL_Surface& surface, int y, int left, int right) {
    for (int x = left; x < right; ++x)
        if (!opaqueAt(surface, x, y)) return false;
    return true;
}

// The opaque rectangle around the centre: the run of opaque pixels through the middle row,
// grown up and down over the rows opaque along it. Empty when the centre is translucent.
SDL_Rect opaqueCore(const SDL_Surface& surface) {
    const int cx = surface.w / 2, cy = surface.h / 2;
    if (!opaqueAt(surface, cx, cy)) return {};
    // right and bottom are exclusive: in a row ten wide with pixels 2 to 7 opaque, the run starts
    // from 5 and ends as left 2, right 8.
    int left = cx, right = cx + 1;
    while (left > 0 && opaqueAt(surface, left - 1, cy)) --left;
    while (right < surface.w && opaqueAt(surface, right, cy)) ++right;
    int top = cy, bottom = cy + 1;
    while (top > 0 && spanOpaque(surface, top - 1, left, right)) --top;
    while (bottom < surface.h && spanOpaque(surface, bottom, left, right)) ++bottom;
    return {left, top, right - left, bottom - top};
}

// Leaves the pointers in the copy dangling, so the caller has to discard the copy straight after.
void destroy(const PreparedCopies::Copy& copy) {
    for (const PreparedCopies::Piece& piece : copy) {
        SDL_DestroyTexture(piece.texture);
    }
}

}  // namespace

PreparedCopies::PreparedCopies(SDL_Renderer* renderer, std::uint32_t targetFormat)
    : renderer_(renderer), targetFormat_(targetFormat) {}

// The renderer must still exist here, because destroying an SDL renderer frees its textures as
// well.
PreparedCopies::~PreparedCopies() {
    for (auto& [key, entry] : entries_)
        destroy(entry.copy);
}

// The flag in the result is false when the copy lacks the requested tint, which happens while a
// changed tint is still settling. The tint's alpha plays no part in the key or the copy.
PreparedCopies::Tinted PreparedCopies::get(Texture& texture, const SDL_Rect& region, int width, int height,
                                           SDL_Color tint, bool nearest) {
    static const Copy none;
    if (width <= 0 || height <= 0 || region.w <= 0 || region.h <= 0) return {none, true};
    const std::uint32_t rgb = static_cast<std::uint32_t>(tint.r) << 16 | static_cast<std::uint32_t>(tint.g) << 8 | tint.b;
    const Key untinted{&texture, region.x, region.y, region.w, region.h, width, height, kWhite, nearest};
    if (rgb == kWhite) return {find(texture, untinted), true};
    // A tint seen for the first time is baked at once; one that replaces another waits until
    // it has held for kKeptFrames frames, so that a fade does not make a copy at every step.
    const auto [seen, first] = tintsSeen_.try_emplace(untinted, TintSeen{rgb, frame_ - kKeptFrames, frame_});
    // Any change restarts the wait, so two tints taking turns on the same region and size keep
    // getting the untinted copy.
    if (seen->second.tint != rgb) seen->second = {rgb, frame_, frame_};
    seen->second.lastSeen = frame_;
    if (frame_ - seen->second.since < kKeptFrames) return {find(texture, untinted), false};
    Key tinted = untinted;
    // Element 7 is the tint; this index and the unpacking in find() both depend on the order of
    // Key.
    std::get<7>(tinted) = rgb;
    return {find(texture, tinted), true};
}

const PreparedCopies::Copy& PreparedCopies::find(Texture& texture, const Key& key) {
    static const Copy none;
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        const auto& [source, x, y, w, h, width, height, tint, nearest] = key;
        Copy copy = make(texture, {x, y, w, h}, width, height, tint, nearest);
        // A failure is not cached, so the next request tries again.
        if (copy.empty()) return none;
        // The key holds only a raw pointer; the RefPtr in the entry keeps that address from being
        // reused by another texture while the entry lives.
        found = entries_.emplace(key, Entry{RefPtr<Texture>(&texture), std::move(copy), frame_}).first;
    }
    found->second.lastUsed = frame_;
    return found->second.copy;
}

namespace {

// Each colour scaled by the tint's (0xRRGGBB), as SDL's blit modulates it (c * m / 255).
void applyTint(SDL_Surface& surface, std::uint32_t tint) {
    const SDL_PixelFormat& f = *surface.format;
    const std::uint32_t m[3] = {tint >> 16 & 0xff, tint >> 8 & 0xff, tint & 0xff};
    const std::uint32_t masks[3] = {f.Rmask, f.Gmask, f.Bmask};
    const int shifts[3] = {f.Rshift, f.Gshift, f.Bshift};
    for (int y = 0; y < surface.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            std::uint32_t pixel = row[x] & f.Amask;
            // Division rounds down: a channel of 200 under a tint of 128 becomes 25600 / 255 =
            // 100. Alpha was copied unchanged above.
            for (int c = 0; c < 3; ++c) pixel |= ((row[x] & masks[c]) >> shifts[c]) * m[c] / 255 << shifts[c];
            row[x] = pixel;
        }
    }
}

// Rewrites the pixels in `format`, where they are, when both formats are 32-bit with 8 bits a
// channel: no second copy of a large core is made on the way to its texture. False when the
// formats do not allow it.
bool convertInPlace(SDL_Surface& surface, std::uint32_t format) {
    SDL_PixelFormat* to = SDL_AllocFormat(format);
    if (!to) return false;
    const SDL_PixelFormat& from = *surface.format;
    const bool eightBits = to->BytesPerPixel == 4 && to->Rloss == 0 && to->Gloss == 0 && to->Bloss == 0 &&
                           (to->Amask == 0 || to->Aloss == 0);
    if (eightBits) {
        for (int y = 0; y < surface.h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) + y * surface.pitch);
            for (int x = 0; x < surface.w; ++x) {
                const std::uint32_t p = row[x];
                // Each channel moves from its old shift to its new one: ARGB 0xff102030 becomes
                // ABGR 0xff302010. surface.format still describes the old layout afterwards, so
                // the caller must view the pixels under the new format.
                row[x] = ((p & from.Rmask) >> from.Rshift) << to->Rshift | ((p & from.Gmask) >> from.Gshift) << to->Gshift |
                         ((p & from.Bmask) >> from.Bshift) << to->Bshift |
                         (to->Amask ? ((p & from.Amask) >> from.Ashift) << to->Ashift : 0);
            }
        }
    }
    SDL_FreeFormat(to);
    return eightBits;
}

}  // namespace

// Stretches, tints, then finds the opaque core of the result. An empty copy means failure, and by
// then the textures made on the way have been destroyed.
PreparedCopies::Copy PreparedCopies::make(Texture& texture, const SDL_Rect& region, int width, int height,
                                          std::uint32_t tint, bool nearestAsked) const {
    auto* image = const_cast<SDL_Surface*>(texture.image());
    if (region.x < 0 || region.y < 0 || region.x + region.w > image->w || region.y + region.h > image->h) return {};
    // The image is stretched straight into the pixels of a texture in the target's format: a
    // wholly opaque copy (a carpet, a background) is then converted where it lies and is its
    // own single piece, with no second full-size buffer on the way.
    SDL_Texture* whole = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* wholePixels = nullptr;
    int wholePitch = 0;
    // Without a locked texture the work goes on in an ordinary surface, and only the single-piece
    // shortcut is lost.
    if (whole && SDL_LockTexture(whole, nullptr, &wholePixels, &wholePitch) != 0) {
        SDL_DestroyTexture(whole);
        whole = nullptr;
    }
    const auto dropWhole = [&whole] {
        if (!whole) return;
        SDL_UnlockTexture(whole);
        SDL_DestroyTexture(whole);
        whole = nullptr;
    };
    // Borrows the texture's memory when there is one, but fills it in the image's own format,
    // since SDL's stretch needs both surfaces to match.
    SurfacePtr sized(whole ? SDL_CreateRGBSurfaceWithFormatFrom(wholePixels, width, height, 32, wholePitch,
                                                                image->format->format)
                           : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, image->format->format));
    if (!sized) {
        dropWhole();
        return {};
    }
    SDL_Rect from = region;
    const bool nearest = nearestAsked || texture.getTexParameters().filter == TextureFilter::Nearest;
    const int stretched = nearest || (width == region.w && height == region.h)
                              ? SDL_SoftStretch(image, &from, sized.get(), nullptr)
                              : SDL_SoftStretchLinear(image, &from, sized.get(), nullptr);
    if (stretched != 0) {
        log::warn("renderer: no prepared copy: {}", SDL_GetError());
        dropWhole();
        return {};
    }
    // Has to come before any conversion, because the channel masks are taken from the surface's
    // current format.
    if (tint != kWhite) applyTint(*sized, tint);

    // Too small a core is not worth its pieces.
    SDL_Rect core = opaqueCore(*sized);
    // Exactly half the area is enough: in a 100 by 100 copy a 70 by 70 core (9800 < 10000) is
    // dropped, while 71 by 71 (10082) stays.
    if (core.w * core.h * 2 < width * height) core = {0, 0, 0, 0};
    // The conversion is tested last because it rewrites the pixels; when it refuses, they are
    // untouched and can still be cut into pieces below.
    if (whole && core.w == width && core.h == height && convertInPlace(*sized, targetFormat_)) {
        // Unlocking hands the pixels to the renderer, so it must follow the conversion. The copy
        // now owns the texture.
        SDL_UnlockTexture(whole);
        SDL_SetTextureScaleMode(whole, SDL_ScaleModeNearest);
        return {{whole, true, 0, 0, width, height}};
    }
    Copy copy;
    const auto upload = [this](SDL_Surface* pixels) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
        if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        return texture;
    };
    const auto addPiece = [&](int left, int top, int right, int bottom, bool opaque) {
        // An empty strip counts as success; otherwise a core touching an edge would fail the whole
        // copy.
        if (right <= left || bottom <= top) return true;
        SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormatFrom(
            static_cast<std::uint8_t*>(sized->pixels) + top * sized->pitch + left * 4, right - left, bottom - top, 32,
            sized->pitch, sized->format->format));
        if (!pixels) return false;
        if (opaque) {
            // Pieces do not overlap, so converting the core where it lies leaves the pixels of the
            // later strips in the old format.
            if (convertInPlace(*pixels, targetFormat_)) {
                // The new surface views the same pixels under their new format. They belong to
                // sized, so freeing the old view does not free them.
                pixels.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels->pixels, pixels->w, pixels->h, 32, pixels->pitch,
                                                                 targetFormat_));
            } else {
                pixels.reset(SDL_ConvertSurfaceFormat(pixels.get(), targetFormat_, 0));
            }
        }
        SDL_Texture* texture = pixels ? upload(pixels.get()) : nullptr;
        if (texture) copy.push_back({texture, opaque, left, top, right, bottom});
        return texture != nullptr;
    };
    const int coreRight = core.x + core.w, coreBottom = core.y + core.h;
    // For a 100 by 80 copy with a core from (10, 5) to (90, 75), the top and bottom strips are 100
    // wide and 5 high, and the side strips 10 wide and 70 high. The first failure stops the rest.
    const bool made = core.w == 0 ? addPiece(0, 0, width, height, false)
                                  : addPiece(0, 0, width, core.y, false) &&
                                        addPiece(0, core.y, core.x, coreBottom, false) &&
                                        addPiece(core.x, core.y, coreRight, coreBottom, true) &&
                                        addPiece(coreRight, core.y, width, coreBottom, false) &&
                                        addPiece(0, coreBottom, width, height, false);
    // Waits until the pieces are uploaded, because sized may be reading this texture's memory.
    dropWhole();
    if (!made) {
        destroy(copy);
        return {};
    }
    return copy;
}

// Meant to run once a frame, after the frame's get() calls. With 30 kept frames, a copy last used
// in frame 100 goes at the end of frame 130.
void PreparedCopies::endFrame() {
    // A tint that returns after its record is gone counts as new and is baked at once.
    for (auto it = tintsSeen_.begin(); it != tintsSeen_.end();)
        it = frame_ - it->second.lastSeen >= kKeptFrames ? tintsSeen_.erase(it) : std::next(it);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed >= kKeptFrames) {
            destroy(it->second.copy);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace engine
