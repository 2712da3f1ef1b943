/*
 * Checks how the opening cards move from the stock to the table, and the shuffled order of slots
 * that decides where they lie. layOpeningCards goes down the stock, lays up to four cards of
 * different ranks on the first slots of the order, and returns both the table and what is left of
 * the stock. No card may be lost or change its place among those left, since the later deals draw
 * from that stock.
 */
#include "rules/decisions/opening_cards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/decisions/slot_order.h"

namespace ronda::rules {
namespace {

// Suits go round 0 to 3 so that neighbouring cards of one rank still differ, and a mix-up between
// them shows in the comparison.
std::vector<Card> stockOf(std::initializer_list<int> ranks) {
    std::vector<Card> stock;
    int suit = 0;
    for (int rank : ranks) stock.push_back(Card{suit++ % 4, rank});
    return stock;
}

TEST(OpeningCards, FourDifferentRanksSkippedCardsStayInOrder) {
    const auto stock = stockOf({5, 5, 7, 5, 3, 7, 3, 5, 10, 1, 2});
    const SlotOrder order{6, 1, 9, 4, 0, 2, 3, 5, 7, 8};
    const OpeningDeal deal = layOpeningCards(stock, order);

    Table expected{};
    expected[6] = stock[0];  // 5
    expected[1] = stock[2];  // 7
    expected[9] = stock[4];  // 3
    expected[4] = stock[8];  // 10, the first further down that is none of 5, 7, 3
    EXPECT_EQ(deal.table, expected);
    EXPECT_EQ(deal.stock,
              (std::vector<Card>{stock[1], stock[3], stock[5], stock[6], stock[7], stock[9], stock[10]}));
}

TEST(OpeningCards, DistinctTopCardsAreLaidAsTheyCome) {
    const auto stock = stockOf({12, 1, 6, 2, 4});
    const SlotOrder order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const OpeningDeal deal = layOpeningCards(stock, order);
    EXPECT_EQ(deal.table[0], stock[0]);
    EXPECT_EQ(deal.table[3], stock[3]);
    // The 4 is a fifth different rank, but four cards are already down, so it stays in the stock.
    EXPECT_FALSE(deal.table[4]);
    EXPECT_EQ(deal.stock, (std::vector<Card>{stock[4]}));
}

// With only two ranks in the stock the search ends after two cards, the first 11 and the first 4.
// Their doubles stay behind in order.
TEST(OpeningCards, StockWithoutEnoughRanksLaysWhatItCan) {
    const auto stock = stockOf({11, 11, 4, 4});
    const OpeningDeal deal = layOpeningCards(stock, SlotOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(std::count_if(deal.table.begin(), deal.table.end(), [](const auto& held) { return held.has_value(); }),
              2);
    EXPECT_EQ(deal.stock, (std::vector<Card>{stock[1], stock[3]}));
}

TEST(SlotOrder, SameSeedSameShuffleOfAllTenSlots) {
    for (std::uint32_t seed : {1u, 48271u, 2147483646u}) {
        SCOPED_TRACE(seed);
        const SlotOrder order = shuffledSlotOrder(seed);
        // Sorting a copy gives 0 to 9 only if no slot is missing or repeated.
        SlotOrder sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (SlotOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(shuffledSlotOrder(seed), order);
    }
    EXPECT_NE(shuffledSlotOrder(1), shuffledSlotOrder(2));
}

}  // namespace
}  // namespace ronda::rules
