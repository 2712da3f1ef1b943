/*
 * Checks which resource set a frame height selects and the content scale that goes with it,
 * testing both sides of each threshold.
 */
#include "base/ResourceSet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct HeightCase {
    float frameHeight;
    std::string set;
    float scale;
};

TEST(ResourceSet, FrameHeightPicksTheSetWithStrictBounds) {
    // A height equal to a bound takes the smaller set: 769 gives "res2048" but 768 gives
    // "res1024".
    const HeightCase cases[] = {
        {1536, "res2048", 2048.0f / 480}, {769, "res2048", 2048.0f / 480},
        {768, "res1024", 1024.0f / 480},  {321, "res1024", 1024.0f / 480},
        {320, "res480", 1.0f},            {240, "res480", 1.0f},
    };
    for (const HeightCase& c : cases) {
        const ronda::app::ResourceSet set = ronda::app::resourceSetForFrameHeight(c.frameHeight);
        EXPECT_EQ(set.name, c.set) << c.frameHeight;
        // The width ratio, not the larger height ratio (768 / 320 or 1536 / 320).
        EXPECT_FLOAT_EQ(set.contentScale, c.scale) << c.frameHeight;
    }
}

}  // namespace
