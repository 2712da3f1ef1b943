/*
 * Shows a rectangle of a texture, or a plain coloured rectangle when there is no texture. Files,
 * textures and sprite frames all lead to setTextureRect, which records the rect, the content size
 * and the place of the quad within it. From that state draw() picks a solid rect, a single
 * textured quad or, for a repeating texture smaller than the rect, a grid of quads. Flips and
 * rotation are not baked into the state but worked out at draw time.
 */
#include "engine/sprite.h"

#include "engine/renderer.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Callers spell out Args, which picks the matching overload of the initializer and keeps reference
// parameters as references. A sprite whose initializer fails is released here and the caller gets
// null; otherwise it is returned autoreleased, so a caller that wants to keep it must retain it.
template <typename... Args>
Sprite* make(bool (Sprite::*initializer)(Args...), Args... args) {
    auto* sprite = new Sprite();
    if (!(sprite->*initializer)(args...)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Rect wholeTexture(const Texture* texture) { return {{0, 0}, texture->getContentSize()}; }

}  // namespace

Sprite* Sprite::create() { return createInitialized<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    return make<const std::string&>(&Sprite::initWithFile, file);
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make<const std::string&, const Rect&>(&Sprite::initWithFile, file, rect);
}

Sprite* Sprite::createWithTexture(Texture* texture) { return make<Texture*>(&Sprite::initWithTexture, texture); }

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    return make<Texture*, const Rect&, bool>(&Sprite::initWithTexture, texture, rect, rotated);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make<SpriteFrame*>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(std::string_view name) {
    // An unknown name gives a null frame, which initWithSpriteFrame refuses, so the result is null
    // too.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::getInstance()->addImage(file));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithTexture(TextureCache::getInstance()->addImage(file), rect);
}

bool Sprite::initWithTexture(Texture* texture) {
    // The null test has to come first, as wholeTexture reads the texture's size.
    return texture && initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture || !init()) return false;
    texture_ = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::getInstance()->addImage(file)); }

// Always resets to an unrotated, untrimmed rect. With null the sprite keeps the size of its
// current rect, and draw() fills that area with the plain colour.
void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    setTextureRect(texture ? wholeTexture(texture) : Rect{{0, 0}, rect_.size});
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The rect's size is that of the upright image even when it is stored rotated. The content size is
// the untrimmed size, and the quad is centred in it: a 60 x 40 rect in an untrimmed 100 x 80
// starts at (20, 20).
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
    quadOrigin_ = {(untrimmedSize.width - rect.size.width) / 2, (untrimmedSize.height - rect.size.height) / 2};
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->getTexture();
    const Size original = frame->getOriginalSize();
    // Without a positive original size the frame counts as untrimmed: the rect's own size is used
    // and the offset is ignored.
    const bool untrimmed = original.width <= 0 || original.height <= 0;
    setTextureRect(frame->getRect(), frame->isRotated(), untrimmed ? frame->getRect().size : original);
    // Must follow setTextureRect, which overwrites quadOrigin_ with the centred place. From (20,
    // 20), an offset of (5, -3) moves the quad to (25, 17).
    if (!untrimmed) quadOrigin_ = quadOrigin_ + frame->getOffset();
}

void Sprite::setSpriteFrame(std::string_view name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

// An object that is not a SpriteFrame casts to null, and the sprite then stays as it was.
void Sprite::setDisplayFrame(Ref* frame) { setSpriteFrame(dynamic_cast<SpriteFrame*>(frame)); }

// Maps a point of the shown image, 0..1 on both axes with y up, to texture coordinates. For a rect
// of 30 x 40 at (10, 20) in a 100 x 100 texture, (0, 0) gives (0.1, 0.6) unrotated, the bottom
// left of the stored pixels, and (0.1, 0.2) rotated. A rotated 30 x 40 image takes up 40 x 30
// there, hence the swapped sides.
Vec2 Sprite::textureCoordAt(Vec2 unit) const {
    if (!texture_) return {};
    const Size tex = texture_->getContentSize();
    const float s = flippedX_ ? 1 - unit.x : unit.x;
    const float t = flippedY_ ? 1 - unit.y : unit.y;
    if (rectRotated_) {
        // Stored turned clockwise: the image's left edge runs along the top of the stored
        // pixels and its top edge down their right side.
        return {(rect_.origin.x + t * rect_.size.height) / tex.width,
                (rect_.origin.y + s * rect_.size.width) / tex.height};
    }
    // Texture coordinates grow downwards, the image's t upwards.
    return {(rect_.origin.x + s * rect_.size.width) / tex.width,
            (rect_.origin.y + (1 - t) * rect_.size.height) / tex.height};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    const Color4B color = drawColor();
    const Rect quad = getQuadRect();
    if (quad.size.width <= 0 || quad.size.height <= 0) return;
    if (!texture_) {
        renderer.drawSolidRect(getGlobalZOrder(), world, quad, color);
        return;
    }
    const TextureParams& params = texture_->getTexParameters();
    const Size tex = texture_->getContentSize();
    // One quad is enough until the rect outgrows the texture on a repeating axis. Rotated rects
    // take the single quad whatever the wrap mode.
    const bool tiles = !rectRotated_ && ((params.wrapS == TextureWrap::Repeat && rect_.size.width > tex.width) ||
                                         (params.wrapT == TextureWrap::Repeat && rect_.size.height > tex.height));
    if (tiles) {
        drawTiled(renderer, world, color);
        return;
    }
    // Corners run from the bottom left through the bottom right; textureCoordAt has already
    // applied the flips, so the positions stay unmirrored.
    const Quad corners{{{quad.minX(), quad.minY()}, textureCoordAt({0, 0})},
                       {{quad.maxX(), quad.minY()}, textureCoordAt({1, 0})},
                       {{quad.maxX(), quad.maxY()}, textureCoordAt({1, 1})},
                       {{quad.minX(), quad.maxY()}, textureCoordAt({0, 1})}};
    renderer.drawQuad(getGlobalZOrder(), world, corners, texture_.get(), color);
}

namespace {

// One axis of a repeated texture: the texture span [from, to) cut at whole periods.
struct Span {
    float from, to;      // texture points
    float unitFrom, unitTo;  // 0..1 within the period
};

// Calls fn for each piece, in rising order. Start 10, length 100 and period 64 give [10, 64) with
// units 0.15625..1, then [64, 110) with units 0..0.71875. Without repeat there is one piece, whose
// units may go beyond 1.
template <typename Fn>
void forEachPeriod(float start, float length, float period, bool repeat, Fn&& fn) {
    if (!repeat) {
        fn(Span{start, start + length, start / period, (start + length) / period});
        return;
    }
    const float end = start + length;
    for (float from = start; from < end;) {
        // floor rather than truncation keeps negative starts right: from -10 with period 64 has
        // its base at -64 and its unit at 0.84375.
        const float base = std::floor(from / period) * period;
        const float to = std::min(end, base + period);
        fn(Span{from, to, (from - base) / period, (to - base) / period});
        if (to <= from) break;  // no progress: a period too small for float steps
        from = to;
    }
}

}  // namespace

// Draws one quad per whole or cut period, so that no quad's coordinates cross a repeat. A 100 x
// 100 rect at the origin of a 64 x 64 texture repeating both ways gives two strips of two quads.
// Here flips move the positions and leave the texture coordinates alone, unlike in textureCoordAt.
void Sprite::drawTiled(Renderer& renderer, const AffineTransform& world, Color4B color) {
    const TextureParams& params = texture_->getTexParameters();
    const Size tex = texture_->getContentSize();
    const Rect quad = getQuadRect();
    const float z = getGlobalZOrder();
    // Flips mirror the geometry about the quad's centre.
    auto placeX = [&](float x) { return flippedX_ ? quad.minX() + quad.maxX() - x : x; };
    auto placeY = [&](float y) { return flippedY_ ? quad.minY() + quad.maxY() - y : y; };
    forEachPeriod(rect_.origin.y, rect_.size.height, tex.height, params.wrapT == TextureWrap::Repeat,
                  [&](const Span& rows) {
        // Texture y grows downwards: the span's start is the top of its strip.
        const float top = placeY(quad.maxY() - (rows.from - rect_.origin.y));
        const float bottom = placeY(quad.maxY() - (rows.to - rect_.origin.y));
        forEachPeriod(rect_.origin.x, rect_.size.width, tex.width, params.wrapS == TextureWrap::Repeat,
                      [&](const Span& cols) {
            const float left = placeX(quad.minX() + (cols.from - rect_.origin.x));
            const float right = placeX(quad.minX() + (cols.to - rect_.origin.x));
            // Under a flip left may lie right of right, or top below bottom; that swap is what
            // mirrors the piece. The bottom pairs with unitTo because texture y grows downwards.
            const Quad corners{{{left, bottom}, {cols.unitFrom, rows.unitTo}},
                               {{right, bottom}, {cols.unitTo, rows.unitTo}},
                               {{right, top}, {cols.unitTo, rows.unitFrom}},
                               {{left, top}, {cols.unitFrom, rows.unitFrom}}};
            renderer.drawQuad(z, world, corners, texture_.get(), color);
        });
    });
}

}  // namespace engine
