/*
 * Checks the text key for the end of a game, as seen from seat 0, and which slots the last sweep
 * of the table takes.
 */
#include "rules/decisions/result_key.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/decisions/table_builder.h"
#include "rules/decisions/last_hand_sweep.h"

namespace ronda::rules {
namespace {

// Seat 0 must hold the top score, and then only a tie with the last seat makes a draw: 15, 10, 15
// is one, 15, 15, 10 is a win. All zeros is a loss, though the scores are equal.
TEST(ResultKey, TopScoreAndDrawWithTheLastSeatOnly) {
    const struct {
        std::vector<int> scores;
        const char* key;
    } cases[] = {
        {{21, 19}, "slYouWin"},
        {{19, 21}, "slYouLose"},
        {{20, 20}, "slYouDraw"},
        {{0, 0}, "slYouLose"},
        {{15, 15, 10}, "slYouWin"},   // a tie with a middle seat is not a draw
        {{15, 10, 15}, "slYouDraw"},
        {{10, 15, 15}, "slYouLose"},
        {{10, 12, 8, 10}, "slYouLose"},
        {{12, 9, 7, 12}, "slYouDraw"},
        {{13, 13, 4, 10}, "slYouWin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.scores));
        EXPECT_EQ(resultKey(c.scores), c.key);
    }
}

// The cards are placed at 9, 0, 4 to show that the result follows the slots.
TEST(LastHandSweep, TakesEveryCardLeftInSlotOrder) {
    EXPECT_EQ(sweptSlots(fixtures::tableOf({{9, 3}, {0, 12}, {4, 6}})), (std::vector<int>{0, 4, 9}));
    EXPECT_TRUE(sweptSlots(Table{}).empty());
}

}  // namespace
}  // namespace ronda::rules
