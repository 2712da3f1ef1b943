#pragma once
// Layers: the full-screen containers a screen is built from, and the coloured one.

#include "engine/node.h"

namespace engine {

// The size of the visible area, placed by its bottom-left corner.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A rectangle of one colour and opacity; the whole visible area unless sized.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& world) override;
};

}  // namespace engine
