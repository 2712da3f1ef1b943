#pragma once
// A sprite: a rectangle of a texture, or an untextured rectangle filled with the sprite's
// colour. Sizes and texture rectangles are in points (texture pixels / content scale); a
// texture rectangle's origin is its top-left corner in the image. The content size is the
// rectangle's size (a sheet frame's untrimmed size). Colour tints the texture and opacity
// fades it; neither passes to the children.

#include "engine/animation.h"
#include "engine/node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

#include <string>
#include <string_view>

namespace engine {

class Sprite : public Node, public FrameDisplay {
public:
    // Untextured and of no size until given a texture rectangle.
    static Sprite* create();
    // Null when the image cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // The whole texture, or `rect` of it; null without a texture.
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    // Null without a frame, or for a name the frame cache does not hold.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(std::string_view name);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture* texture);
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole new texture; a missing file (or a null texture) leaves the sprite
    // untextured, filled with its colour over the same rectangle.
    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }

    // Shows `rect` of the texture (or, untextured, sizes the filled rectangle) and makes it
    // the content size.
    void setTextureRect(const Rect& rect);
    // `rotated`: stored turned 90 degrees clockwise; `untrimmedSize` becomes the content size
    // with the rectangle centred in it.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    // A sheet frame: its texture, rectangle, rotation and trimming.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(std::string_view name);  // a name the frame cache does not hold changes nothing
    // The frame animation's hook: shows the frame when it is a sprite frame.
    void setDisplayFrame(Ref* frame) override;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    // Where the image lies in node space: the texture rectangle placed in the content box.
    Rect getQuadRect() const { return {quadOrigin_, rect_.size}; }
    // The texture coordinate of a point of the image given in units of the quad (0..1, x to
    // the right, y upwards), with rotation and flips applied.
    Vec2 textureCoordAt(Vec2 unit) const;
    // The colour and opacity the sprite is drawn with.
    Color4B drawColor() const { return {getDisplayedColor(), getDisplayedOpacity()}; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    // Tiles the quad with whole periods of a repeating texture.
    void drawTiled(Renderer& renderer, const AffineTransform& world, Color4B color);

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 quadOrigin_;
    bool flippedX_ = false, flippedY_ = false;
};

}  // namespace engine
