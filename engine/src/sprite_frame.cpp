/*
 * Describes one image within a texture, in points: its rect, rotation, trim offset and untrimmed
 * size. create returns null without a texture, so getRectInPixels can use it unchecked.
 */
#include "engine/sprite_frame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    if (!texture) return nullptr;
    return makeAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize)
    : texture_(texture), rect_(rect), rotated_(rotated), offset_(offset), originalSize_(originalSize) {}

// At content scale 2, (10, 5) becomes (20, 10).
Rect SpriteFrame::getRectInPixels() const {
    const float scale = texture_->getContentScale();
    return {rect_.origin * scale, rect_.size * scale};
}

}  // namespace engine
