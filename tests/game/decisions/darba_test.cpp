/*
 * Checks two small rules with tables of cases: whether a played card is a darba, judged from the
 * last rank laid by each seat, and what captureAward and windowBonus return. These are plain
 * functions that share no state here, so the cases don't depend on their order.
 */
#include "rules/decisions/darba.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/decisions/capture_points.h"

namespace ronda::rules {
namespace {

// The previous seat is counted round the table, by the number of entries in laid: with three
// entries, seat 0 looks at seat 2 and finds the 11 there. An empty entry matches no rank.
TEST(IsDarba, OnlyThePreviousSeatsLastLaidCardCounts) {
    using Laid = std::vector<std::optional<int>>;
    const struct {
        const char* name;
        Laid laid;
        int seat;
        int rank;
        bool darba;
    } cases[] = {
        {"the previous seat laid that rank", {std::nullopt, 5, std::nullopt, std::nullopt}, 2, 5, true},
        {"the previous seat laid another rank", {std::nullopt, 4, std::nullopt, std::nullopt}, 2, 5, false},
        {"an earlier seat laid that rank", {5, std::nullopt, std::nullopt, std::nullopt}, 2, 5, false},
        {"the next seat laid that rank", {std::nullopt, std::nullopt, std::nullopt, 5}, 2, 5, false},
        {"seat 0 takes from the last seat", {std::nullopt, std::nullopt, 11}, 0, 11, true},
        {"two seats: each is the other's previous seat", {std::nullopt, 3}, 0, 3, true},
        {"nothing laid (a capture cleared it)", {std::nullopt, std::nullopt}, 1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isDarba(c.seat, c.rank, c.laid), c.darba);
    }
}

TEST(CapturePoints, CaptureAwardAndWindowBonus) {
    EXPECT_EQ(captureAward(false), 2);
    EXPECT_EQ(captureAward(true), 1);
    const struct {
        bool darba;
        int answers;
        // With neither a darba nor an answer there is no value at all, rather than 0. An answer
        // replaces the darba's 1 instead of adding to it: one answer gives 4 with or without a
        // darba.
        std::optional<int> bonus;
    } cases[] = {
        {false, 0, std::nullopt}, {true, 0, 1}, {false, 1, 4}, {true, 1, 4}, {false, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "darba " << c.darba << " answers " << c.answers);
        EXPECT_EQ(windowBonus(c.darba, c.answers), c.bonus);
    }
}

}  // namespace
}  // namespace ronda::rules
