#pragma once
// A radial progress timer: the image of a sprite shown as a clockwise sweep from 12 o'clock
// covering the percentage (0 to 100) of the full turn. The sweep is cut in the sprite's
// unit square, as the ring images are drawn. The timer's own colour tints and its opacity
// fades the image; the progress actions drive the percentage.

#include "engine/actions_progress.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

class ProgressTimer : public Node, public PercentageDisplay {
public:
    enum class Type { Radial };

    // Null without a sprite. The sprite lends its image and size; its own position,
    // transform, colour and opacity are not used.
    static ProgressTimer* create(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    // Clamped to 0..100.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return percentage_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
};

}  // namespace engine
