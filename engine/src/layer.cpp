/*
 * Makes nodes that start out as large as the window, either plain or with a colour. The colour
 * variants funnel into one initializer, which first runs the plain layer's setup and then
 * overrides its size.
 */
#include "engine/layer.h"

#include "engine/director.h"

namespace engine {

Layer* Layer::create() { return createInitialized<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The default is fully transparent, since the alpha becomes the opacity.
bool LayerColor::init() { return initWithColor({0, 0, 0, 0}); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call is needed: a bare init() would pick LayerColor::init, which leads back
    // here without end.
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Must come after Layer::init, which sets the window's size and would overwrite this one.
    setContentSize({width, height});
    return true;
}

}  // namespace engine
