/*
 * Checks the start point, delay and duration that coinFlight gives a flying coin from its index,
 * the icon size, the screen size and a draw.
 */
#include "table/decisions/coin_flight.h"

#include <gtest/gtest.h>

namespace {

using ronda::modes::coinFlight;

// A 10 x 20 icon over a 480 x 320 screen: rows 12 points apart, columns 8.
TEST(CoinFlight, RowsOfFourRiseFromAboveTheMiddleAndTheSecondTenLeaveFaster) {
    struct Case {
        int k;
        engine::Vec2 start;
        float delay;
    };
    // The column is k % 4 and the row k / 4: coin 9 starts at 240 + 8, 172 + 2 * 12. The delay is
    // 0.1 per index up to 9, then 0.05, so coin 10 leaves before coin 9.
    const Case cases[] = {
        {0, {240, 172}, 0.0f}, {3, {264, 172}, 0.3f},  {4, {240, 184}, 0.4f},
        {9, {248, 196}, 0.9f}, {10, {256, 196}, 0.5f}, {19, {264, 220}, 0.95f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const auto flight = coinFlight(c.k, {10, 20}, {480, 320}, 0);
        EXPECT_FLOAT_EQ(flight.start.x, c.start.x);
        EXPECT_FLOAT_EQ(flight.start.y, c.start.y);
        EXPECT_FLOAT_EQ(flight.delay, c.delay);
    }
}

TEST(CoinFlight, TheDrawMakesAFlightOfNoTimeOrOneSecond) {
    // The last digit of the draw decides: 0 to 4 gives 0, 5 to 9 gives 1.
    const std::pair<int, float> cases[] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 0}, {2147483647, 1}};
    for (const auto& [draw, seconds] : cases)
        EXPECT_FLOAT_EQ(coinFlight(0, {10, 20}, {480, 320}, draw).duration, seconds) << draw;
}

}  // namespace
