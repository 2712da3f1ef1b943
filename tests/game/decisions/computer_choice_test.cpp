/*
 * Checks which hand index the computer picks for a given view of the table. Each case packs a
 * hand, a tringa flag, the table, the previously laid rank and the answer window's rank into a
 * ComputerView and passes it to computerChoice with a source of random numbers. Choices settled by
 * rule get a source that fails the test when called, while the random case feeds in fixed numbers.
 * An empty result means that the computer passes.
 */
#include "rules/decisions/computer_choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/decisions/table_builder.h"

namespace ronda::rules {
namespace {

using fixtures::tableOf;

// Every card gets the same first value, 2, so the cases differ by rank alone.
std::vector<Card> handOf(std::initializer_list<int> ranks) {
    std::vector<Card> hand;
    for (int rank : ranks) hand.push_back(Card{2, rank});
    return hand;
}

// A draw that must not be asked for: the choice is decided before the random fallback.
int noDraw() {
    // This failure does not stop the test, so a number still has to be returned.
    ADD_FAILURE() << "random card drawn";
    return 0;
}

TEST(ComputerChoice, PrioritiesOutsideAnAnswerWindow) {
    const struct {
        const char* name;
        std::vector<Card> hand;
        bool tringa;
        Table table;
        std::optional<int> previousLaid;
        int index;
    } cases[] = {
        {"the last card", handOf({9}), false, tableOf({{0, 4}}), std::nullopt, 0},
        {"a two-card pair: the first, whatever the table", handOf({5, 5}), false, tableOf({{3, 5}}), 5, 0},
        {"a tringa keeps its cards together: the first, though all capture", handOf({4, 4, 4}), true,
         tableOf({{1, 4}}), std::nullopt, 0},
        {"the last capturing card", handOf({3, 6, 11}), false, tableOf({{2, 6}, {5, 11}}), std::nullopt, 2},
        {"a darba beats any other capture", handOf({3, 6, 11}), false, tableOf({{2, 6}, {5, 11}, {7, 3}}), 3, 0},
        {"the darba card, even when it comes later in the hand", handOf({6, 3, 11}), false,
         tableOf({{2, 6}, {7, 3}}), 3, 1},
        {"a pair in a three-card hand is no shortcut", handOf({5, 5, 2}), false, tableOf({{4, 2}}), std::nullopt,
         2},
        {"two different cards: the capturing one", handOf({10, 1}), false, tableOf({{9, 1}}), std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The closing nullopt means that no answer window is open. With hand 3, 6, 11 and all
        // three ranks on the table, a previous 3 selects index 0.
        const ComputerView view{c.hand, c.tringa, c.table, c.previousLaid, std::nullopt};
        EXPECT_EQ(computerChoice(view, noDraw), c.index);
    }
}

TEST(ComputerChoice, RandomCardWhenNothingCaptures) {
    const auto hand = handOf({2, 5, 10});
    const ComputerView view{hand, false, tableOf({{0, 3}, {1, 12}}), std::nullopt, std::nullopt};
    for (int draw : {0, 4, 8, 1000}) {
        SCOPED_TRACE(draw);
        // The draw is reduced by the hand size: 4 gives index 1, 8 gives 2 and 1000 gives 1.
        EXPECT_EQ(computerChoice(view, [draw] { return draw; }), draw % 3);
    }
}

TEST(ComputerChoice, AnswerWindowPlaysOnlyTheWindowsRank) {
    const Table table = tableOf({{3, 7}, {6, 2}});
    const struct {
        const char* name;
        std::vector<Card> hand;
        bool tringa;
        std::optional<int> index;
    } cases[] = {
        {"the 7 answers", handOf({2, 7, 12}), false, 1},
        {"no 7: it passes, though the 2 would capture", handOf({2, 5, 12}), false, std::nullopt},
        {"a last card of another rank is not played", handOf({2}), false, std::nullopt},
        {"a tringa hand still answers with its 7", handOf({12, 7}), true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window's rank, 7, is the last field and overrides the usual order: even a single
        // remaining card is held back unless it is a 7.
        const ComputerView view{c.hand, c.tringa, table, std::nullopt, 7};
        EXPECT_EQ(computerChoice(view, noDraw), c.index);
    }
}

}  // namespace
}  // namespace ronda::rules
