#pragma once
// The rain of coloured sparks that celebrates a won match or a won competition: three rain
// systems of 50 sparks ("cmn/win1.png"), 10 s long, 10 a second, in (0, 255, 155), yellow
// and (100, 220, 255), removed once they are done. Main thread only.

#include "engine/types.h"

namespace engine {
class Node;
}  // namespace engine

namespace ZMWinRain {

// Adds the three systems to `layer` at drawing order `z`, their sparks `startSize` points big.
// The rain falls from the top of the screen; `layerOrigin` is where the layer's own origin
// lies on the screen.
void add(engine::Node& layer, float startSize, int z = 0, engine::Vec2 layerOrigin = {0, 0});

}  // namespace ZMWinRain
