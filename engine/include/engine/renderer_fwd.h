#pragma once
// The renderer is defined by the drawing layer; the scene graph only passes it along.

namespace engine {

class Renderer;

}  // namespace engine
