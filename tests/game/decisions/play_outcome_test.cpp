/*
 * Checks a play from the choice of its slot to the table it leaves. chooseSlot walks a shuffled
 * order to find a match or an empty slot; resolvePlay builds on such a choice and, after a
 * capture, goes on through the ranks that followingRank gives. The tables are built from slot and
 * rank pairs, and the results are compared whole, so a card wrongly left or taken shows up.
 */
#include "rules/decisions/play_outcome.h"

#include <gtest/gtest.h>

#include "game/decisions/table_builder.h"
#include "rules/decisions/follow_on.h"
#include "rules/decisions/slot_choice.h"

namespace ronda::rules {
namespace {

using fixtures::kSlotsInOrder;
using fixtures::tableOf;

// The pack has no 8 or 9, so 7 is followed by 10. After 12 there is no value, which is what ends a
// chain at the top.
TEST(FollowingRank, RunGoesUpAndJumpsFromSevenToTenAndStopsAfterTwelve) {
    const struct {
        int rank;
        std::optional<int> next;
    } cases[] = {{1, 2}, {5, 6}, {6, 7}, {7, 10}, {10, 11}, {11, 12}, {12, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(followingRank(c.rank), c.next);
    }
}

TEST(ChooseSlot, WalksTheShuffledOrder) {
    // For rank 6 the walk passes slot 7 (a 4), meets the empty slot 2 and must only remember it,
    // because the 6 lies further on in slot 3. For rank 5 nothing matches, and slot 2 is used.
    const SlotOrder order{7, 2, 9, 0, 1, 3, 4, 5, 6, 8};
    const Table table = tableOf({{7, 4}, {9, 11}, {3, 6}});
    const struct {
        const char* name;
        int rank;
        int slot;
        bool captures;
    } cases[] = {
        {"the match is taken even after an empty slot was met", 6, 3, true},
        {"the first empty slot of the order when nothing matches", 5, 2, false},
        {"a match early in the order", 4, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = chooseSlot(table, order, c.rank);
        // Stops the test before an empty choice is dereferenced below.
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->slot, c.slot);
        EXPECT_EQ(choice->captures, c.captures);
    }
}

// Ten slots hold the ten ranks once each, so a card of any rank finds its match and no empty slot
// is needed.
TEST(ChooseSlot, FullTableAlwaysCaptures) {
    const Table full = tableOf({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 10}, {8, 11}, {9, 12}});
    for (int rank : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12}) {
        SCOPED_TRACE(rank);
        const auto choice = chooseSlot(full, kSlotsInOrder, rank);
        ASSERT_TRUE(choice);
        EXPECT_TRUE(choice->captures);
        EXPECT_EQ(full[choice->slot]->rank, rank);
    }
}

TEST(ResolvePlay, CaptureChains) {
    const struct {
        const char* name;
        Table table;
        int played;
        int slot;
        std::vector<int> followed;
        Table after;
        // Two for the played card and its match, plus one for each card that followed: 3 takes 3,
        // 4 and 5 for 2 + 2 = 4. A missa adds nothing here; it is reported by its own flag, so the
        // lone 2 still gives 2.
        int points;
        bool missa;
    } cases[] = {
        {"3 takes 3, 4, 5 and leaves the 10", tableOf({{0, 5}, {3, 3}, {6, 4}, {8, 10}}), 3, 3, {6, 0},
         tableOf({{8, 10}}), 4, false},
        {"7 takes 7 then 10 and looks for 11", tableOf({{1, 10}, {4, 7}, {5, 11}, {9, 2}}), 7, 4, {1, 5},
         tableOf({{9, 2}}), 4, false},
        {"a captured 12 follows nothing", tableOf({{2, 12}, {3, 1}}), 12, 2, {}, tableOf({{3, 1}}), 2, false},
        {"a run broken by a missing rank stops there", tableOf({{0, 1}, {1, 2}, {2, 4}}), 1, 0, {1},
         tableOf({{2, 4}}), 3, false},
        {"a chain that empties the table is a missa", tableOf({{4, 11}, {7, 12}}), 11, 4, {7}, Table{}, 3, true},
        {"a lone capture that empties the table", tableOf({{6, 2}}), 2, 6, {}, Table{}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The played card has suit 1 and the table's cards suit 0, so captures must go by rank
        // alone. After a capture the played card isn't on the table either.
        const auto play = resolvePlay(c.table, kSlotsInOrder, Card{1, c.played});
        ASSERT_TRUE(play);
        EXPECT_TRUE(play->captures);
        EXPECT_EQ(play->slot, c.slot);
        EXPECT_EQ(play->followed, c.followed);
        EXPECT_EQ(play->tableAfter, c.after);
        EXPECT_EQ(play->chainPoints, c.points);
        EXPECT_EQ(play->missa, c.missa);
    }
}

// The 7 would follow a 6, but the chain starts only from a capture. No 6 lies here, so the card
// goes to slot 8, the first empty one after the occupied slot 2 in the order.
TEST(ResolvePlay, LaidCardTakesAndFollowsNothing) {
    const Table table = tableOf({{0, 7}, {1, 10}, {2, 11}, {3, 12}});
    const SlotOrder order{2, 8, 5, 0, 1, 3, 4, 6, 7, 9};
    const Card six{3, 6};
    const auto play = resolvePlay(table, order, six);
    ASSERT_TRUE(play);
    EXPECT_FALSE(play->captures);
    EXPECT_EQ(play->slot, 8);
    EXPECT_TRUE(play->followed.empty());
    Table expected = table;
    expected[8] = six;
    EXPECT_EQ(play->tableAfter, expected);
    EXPECT_EQ(play->chainPoints, 0);
    EXPECT_FALSE(play->missa);
}

}  // namespace
}  // namespace ronda::rules
