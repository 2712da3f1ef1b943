// The slot of a played card chosen from the shuffle's seed agrees with the walk of the whole
// shuffled order, for captures, lays, full and broken tables.

#include "rules/decisions/slot_choice.h"
#include "rules/decisions/slot_order.h"

#include "game/decisions/table_builder.h"

#include <gtest/gtest.h>

#include <random>

namespace ronda::rules {
namespace {

using fixtures::tableOf;

TEST(SlotChoiceForSeed, AgreesWithTheWholeShuffledOrder) {
    struct Case {
        const char* name;
        Table table;
        int rank;
    };
    Table full{};
    const int ranks[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12};
    for (int slot = 0; slot < kSlotCount; ++slot) full[slot] = Card{0, ranks[slot]};
    const Case cases[] = {
        {"a capture", tableOf({{2, 5}, {7, 6}}), 5},
        {"a lay", tableOf({{2, 5}, {7, 6}}), 4},
        {"an empty table", Table{}, 4},
        {"a full table", full, 11},
        {"a rank lying twice", tableOf({{1, 5}, {8, 5}}), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t seed : {1u, 2u, 42u, 99991u, 2147483646u, 4000000000u})
            EXPECT_EQ(chooseSlotForSeed(c.table, seed, c.rank).value().slot,
                      chooseSlot(c.table, shuffledSlotOrder(seed), c.rank).value().slot)
                << seed;
    }
    // A full table without the rank has no slot either way (a broken table).
    Table broken = full;
    broken[9] = Card{1, 1};
    EXPECT_FALSE(chooseSlotForSeed(broken, 7, 12).has_value());
    EXPECT_FALSE(chooseSlot(broken, shuffledSlotOrder(7), 12).has_value());
}

TEST(SlotChoiceForSeed, AgreesOnRandomTables) {
    std::mt19937 random(5);
    for (int i = 0; i < 5000; ++i) {
        Table table{};
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (random() % 2) table[slot] = Card{0, static_cast<int>(1 + random() % 12)};
        const int rank = static_cast<int>(1 + random() % 12);
        const std::uint32_t seed = static_cast<std::uint32_t>(random());
        const auto fast = chooseSlotForSeed(table, seed, rank);
        const auto whole = chooseSlot(table, shuffledSlotOrder(seed), rank);
        ASSERT_EQ(fast.has_value(), whole.has_value());
        if (!fast) continue;
        ASSERT_EQ(fast->slot, whole->slot) << "seed " << seed;
        ASSERT_EQ(fast->captures, whole->captures);
    }
}

}  // namespace
}  // namespace ronda::rules
