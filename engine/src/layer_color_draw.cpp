/*
 * Fills the layer's content box from its own origin, using colour and opacity after any cascade
 * from parents.
 */
#include "engine/layer.h"

#include "engine/renderer.h"

namespace engine {

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    const Size size = getContentSize();
    renderer.drawSolidRect(getGlobalZOrder(), world, {0, 0, size.width, size.height},
                           {getDisplayedColor(), getDisplayedOpacity()});
}

}  // namespace engine
