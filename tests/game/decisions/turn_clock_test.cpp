/*
 * Checks when a turn's time-out is tested and what repeated time-outs lead to.
 */
#include "rules/decisions/turn_clock.h"

#include <gtest/gtest.h>

namespace ronda::rules {
namespace {

// The result is the clock's value but at least 11: 15 stays 15, and 5 becomes 11.
TEST(TurnClock, TimeOutCheckNeverBeforeTheRedRing) {
    const struct {
        float clock;
        float check;
    } cases[] = {{15, 15}, {20, 20}, {11, 11}, {5, 11}, {0, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        EXPECT_EQ(timeOutCheckAt(c.clock), c.check);
    }
}

// Counts up to 5 are shown as they are. From 6 on the dots go back to 0 and the loss flag is set,
// for 9 as well.
TEST(TurnClock, TimeOutMarksRedDotsThenLosesAtTheSixth) {
    const struct {
        int count;
        TimeOutMark mark;
    } cases[] = {{0, {0, false}}, {1, {1, false}}, {5, {5, false}}, {6, {0, true}}, {9, {0, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(timeOutMark(c.count), c.mark);
    }
}

}  // namespace
}  // namespace ronda::rules
