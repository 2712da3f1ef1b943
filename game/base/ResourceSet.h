#pragma once
// The resource set the game's images are read from, chosen once at launch by the height of
// the view in pixels, and the content scale that goes with it.

#include "engine/types.h"

#include <string_view>

namespace ronda::app {

// Every screen is laid out on this design resolution, whatever the view's size.
inline constexpr engine::Size kDesignResolution{480, 320};

struct ResourceSet {
    std::string_view name;  // "res480", "res1024" or "res2048"
    engine::Size size;      // the size the set's images were drawn for
    float contentScale;     // pixels of the set's images per design point
};

// "res2048" above 768 pixels, "res1024" above 320, "res480" otherwise. The scale is the
// smaller of the two ratios of the set's size to the design resolution.
ResourceSet resourceSetForFrameHeight(float frameHeightInPixels);

}  // namespace ronda::app
