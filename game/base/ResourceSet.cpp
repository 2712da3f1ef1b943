#include "base/ResourceSet.h"

#include <algorithm>

namespace ronda::app {

namespace {

constexpr float scaleFor(engine::Size setSize) {
    return std::min(setSize.width / kDesignResolution.width, setSize.height / kDesignResolution.height);
}

constexpr engine::Size kSmall{480, 320};
constexpr engine::Size kMedium{1024, 768};
constexpr engine::Size kLarge{2048, 1536};

}  // namespace

ResourceSet resourceSetForFrameHeight(float frameHeightInPixels) {
    // Both comparisons are strict: a 768-pixel screen takes the medium set, 320 the small one.
    if (frameHeightInPixels > kMedium.height) return {"res2048", kLarge, scaleFor(kLarge)};
    if (frameHeightInPixels > kSmall.height) return {"res1024", kMedium, scaleFor(kMedium)};
    return {"res480", kSmall, scaleFor(kSmall)};
}

}  // namespace ronda::app
