#include "engine/layer.h"

namespace engine {

// The colour layer's drawing belongs to the renderer, which fills this in.
void LayerColor::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
