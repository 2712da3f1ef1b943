// The result dialog's order of rows, its winners and its coin-change text.

#include "table/decisions/result_rows.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using ronda::modes::ResultRow;

// Reduces each row to its seat, the index into the scores, and its winner flag, so that order and
// winners are compared in one step.
std::vector<std::pair<std::size_t, bool>> flat(const std::vector<ResultRow>& rows) {
    std::vector<std::pair<std::size_t, bool>> out;
    for (const ResultRow& row : rows) out.emplace_back(row.seat, row.winner);
    return out;
}

// Winning depends on equalling the best score, not on being the first row: 5, 5, 5 makes three
// winners. Seats with equal scores must not swap, which a sort that isn't stable would allow. No
// scores give no rows.
TEST(ResultRows, RunFromTheBestScoreDownWithEveryBestSeatAWinner) {
    struct Case {
        std::vector<int> scores;
        std::vector<std::pair<std::size_t, bool>> rows;
    };
    const Case cases[] = {
        {{}, {}},
        {{12, 30}, {{1, true}, {0, false}}},
        {{30, 12}, {{0, true}, {1, false}}},
        {{9, 20, 20, 4}, {{1, true}, {2, true}, {0, false}, {3, false}}},  // a tie keeps seat order
        {{5, 5, 5}, {{0, true}, {1, true}, {2, true}}},
        {{0, 7, 3}, {{1, true}, {2, false}, {0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.scores));
        EXPECT_EQ(flat(ronda::modes::resultRows(c.scores)), c.rows);
    }
}

// The minus is the character U+2212 and not the ASCII hyphen, so a comparison with "-10" would
// fail. Zero carries no sign, and commas part the digits in threes from the right: 12500 becomes
// "+12,500".
TEST(ResultRows, CoinChangeCarriesItsSignAndGroupedDigits) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {20, "+20"},
        {-10, "\u221210"},
        {0, "0"},
        {12500, "+12,500"},
        {-1234567, "\u22121,234,567"},
        {std::numeric_limits<std::int64_t>::min(), "\u22129,223,372,036,854,775,807"},
    };
    for (const auto& [change, text] : cases) EXPECT_EQ(ronda::modes::coinChangeText(change), text) << change;
}

}  // namespace
