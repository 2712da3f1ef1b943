#pragma once
// One image of a sheet: a rectangle of a texture, in points. When `rotated`, the image is
// stored turned 90 degrees clockwise in the sheet: `rect` keeps the size of the upright image
// and the pixels it covers in the texture are rect.height wide and rect.width high.
// `offset` moves the trimmed image from the centre of its untrimmed `originalSize`
// (x right, y up).

#include "engine/ref.h"
#include "engine/texture.h"
#include "engine/types.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // A frame showing `rect` of the texture as it is; null without a texture.
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }
    // The rectangle in the texture's pixels (rotation not applied).
    Rect getRectInPixels() const;

private:
    SpriteFrame(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size originalSize_;

    template <typename T, typename... Args>
    friend T* makeAutoreleased(Args&&... args);
};

}  // namespace engine
