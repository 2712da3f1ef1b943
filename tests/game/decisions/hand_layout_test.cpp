#include "rules/decisions/hand_layout.h"

#include <gtest/gtest.h>

namespace ronda::rules {
namespace {

TEST(HandLayout, CardHomesBySide) {
    // First card at (100, 40), cards 50 wide: steps of 60 at the bottom, 45 elsewhere.
    const struct {
        char side;
        int index;
        CardHome home;
    } cases[] = {
        {'b', 0, {100, 40, false}}, {'b', 2, {220, 40, false}}, {'t', 1, {145, 40, false}},
        {'t', 2, {190, 40, false}}, {'r', 0, {100, 40, true}},  {'r', 2, {100, 130, true}},
        {'l', 1, {100, 85, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " card " << c.index);
        EXPECT_EQ(cardHome(c.side, c.index, 100, 40, 50), c.home);
    }
}

}  // namespace
}  // namespace ronda::rules
