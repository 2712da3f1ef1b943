/*
 * Checks how the order of dealing is turned into seat numbers, and how an online game builds the
 * list of ids that this order is read from.
 */
#include "rules/decisions/deal_order.h"

#include <gtest/gtest.h>

namespace ronda::rules {
namespace {

using Ids = std::vector<std::string>;

TEST(DealOrder, OfflineSeatOrderOnlineTheDealOrderIds) {
    const struct {
        const char* name;
        Ids seatIds;
        // Empty means offline, where the seats are dealt to from 0 upwards. Otherwise each id is
        // looked up in seatIds: {"peer", "me"} gives 1, 0. An id that isn't found is skipped and
        // leaves no gap, so {"ghost", "me"} gives just 0.
        Ids dealOrder;
        std::vector<int> seats;
    } cases[] = {
        {"offline, two seats", {"me", "Yassine"}, {}, {0, 1}},
        {"offline, four seats", {"me", "a", "b", "c"}, {}, {0, 1, 2, 3}},
        {"online, the opponent first", {"me", "peer"}, {"peer", "me"}, {1, 0}},
        {"online, me first", {"me", "peer"}, {"me", "peer"}, {0, 1}},
        {"online, an unknown id deals nothing", {"me", "peer"}, {"ghost", "me"}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dealSequence(c.seatIds, c.dealOrder), c.seats);
    }
}

TEST(DealOrder, OnlineOrderPutsTheFirstParticipantFirst) {
    EXPECT_EQ(onlineDealOrder("me", "peer", true), (Ids{"me", "peer"}));
    EXPECT_EQ(onlineDealOrder("me", "peer", false), (Ids{"peer", "me"}));
}

}  // namespace
}  // namespace ronda::rules
