// A played card's capture chain: the capture, the follow-on run, the flight to the score
// badge that credits the chain once, the laid card, and the missa.

#include "play_table.h"

#include "engine/label.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardZone.h"
#include "base/ZMPlayerBean.h"

#include <fmt/format.h>

#include <map>

namespace ronda::testing {
namespace {

// Each test lays cards on a fresh two-seat table, gives both seats a hand, plays one card of seat
// 0 and runs the clock until an expected line is logged. It then compares the whole event log, the
// points and the cards left over. The table is read back as a map from slot to rank that leaves
// empty slots out, so a single comparison shows both that the taken cards are gone and that the
// others did not move.
std::map<int, int> ranksOnTable(const ZMShared& s) {
    std::map<int, int> ranks;
    for (const ZMCardZone* zone : s.zones)
        if (const ZMCardBean* c = zone->getRondaCardContainer()) ranks[zone->getIndex()] = c->getCode();
    return ranks;
}

// Points are the table cards taken plus the played card: a 3 that takes 3, 4 and 5 earns 4, and a
// 12 that takes only the 12 earns 2.
TEST(CaptureChain, TakesTheRunAndCreditsItOnTheBadge) {
    struct Case {
        const char* name;
        std::map<int, int> table;  // slot -> rank, all "oros1"
        int played;                // a "bastos1" card from seat 0's hand
        std::vector<std::string> events;
        // One entry per award. Only one chain is played here, so the first entry is also the total
        // that the badge must show.
        std::vector<int> points;
        std::map<int, int> left;
    };
    // A run goes by rank, not by slot, so it may skip slots (0 to 2 to 4). Rank 10 comes straight
    // after 7, and 12 ends the run without wrapping round to the 1 and 2 on the table.
    const Case cases[] = {
        {"3 takes 3, 4 and 5 in three steps and leaves the 10",
         {{0, 3}, {2, 4}, {4, 5}, {6, 10}},
         3,
         {"play seat=0 card=3b slot=0 capture", "follow seat=0 card=3b slot=0->2 takes=4o",
          "follow seat=0 card=3b slot=2->4 takes=5o", "badge seat=0 card=3b slot=4", "award seat=0 points=4 reason=chain"},
         {4},
         {{6, 10}}},
        {"10 follows 7",
         {{1, 7}, {3, 10}, {5, 2}},
         7,
         {"play seat=0 card=7b slot=1 capture", "follow seat=0 card=7b slot=1->3 takes=10o",
          "badge seat=0 card=7b slot=3", "award seat=0 points=3 reason=chain"},
         {3},
         {{5, 2}}},
        {"nothing follows 12",
         {{0, 12}, {1, 1}, {2, 2}},
         12,
         {"play seat=0 card=12b slot=0 capture", "badge seat=0 card=12b slot=0", "award seat=0 points=2 reason=chain"},
         {2},
         {{1, 1}, {2, 2}}},
        {"a full table always captures, here with a run to the end",
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 10}, {8, 11}, {9, 12}},
         6,
         {"play seat=0 card=6b slot=5 capture", "follow seat=0 card=6b slot=5->6 takes=7o",
          "follow seat=0 card=6b slot=6->7 takes=10o", "follow seat=0 card=6b slot=7->8 takes=11o",
          "follow seat=0 card=6b slot=8->9 takes=12o", "badge seat=0 card=6b slot=9", "award seat=0 points=6 reason=chain"},
         {6},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(2);
        std::vector<ZMCardBean*> taken;
        for (auto [slot, rank] : c.table) t.lay(slot, t.card(rank, "oros1"));
        // The cards to be captured are noted before the play, because their zones no longer hold
        // them afterwards.
        for (auto [slot, rank] : c.table)
            if (!c.left.contains(slot)) taken.push_back(t.s.zones[slot]->getRondaCardContainer());
        ZMCardBean* played = t.card(c.played);
        // The extra card leaves seat 0 with a hand after its play, and the last check of the loop
        // expects exactly this 1 to remain.
        t.give(0, {played, t.card(1, "copas1")});
        t.give(1, {t.card(2, "copas1")});

        t.play(0, played);
        // Stops when only the award is still missing. The first case expects five events, so the
        // clock halts at the fourth, the badge, where the score must still be 0.
        ASSERT_TRUE(t.harness.advanceUntil([&] { return t.events().size() == c.events.size() - 1; }, 10, 0));
        EXPECT_EQ(t.seat(0)->getScore(), 0) << "nothing is credited before the badge";
        ASSERT_TRUE(t.advanceUntilLogged(c.events.back()));

        EXPECT_EQ(t.events(), c.events);
        EXPECT_EQ(t.seat(0)->getPoints(), c.points);
        EXPECT_EQ(t.seat(0)->gettScore()->getString(), std::to_string(c.points.front()));
        EXPECT_EQ(ranksOnTable(t.s), c.left);
        EXPECT_EQ(ZMFunctions::scoreValue, 0);
        EXPECT_EQ(t.s.lastCapturerIndex, 0);
        // A sprite without a parent is no longer drawn in the scene, which is how the test tells
        // that a card has left the table.
        EXPECT_EQ(played->getAnimatedSprite()->getParent(), nullptr) << "the played card left with its taker";
        for (const ZMCardBean* gone : taken) EXPECT_EQ(gone->getAnimatedSprite()->getParent(), nullptr);
        EXPECT_TRUE(t.seat(0)->getCards().size() == 1 && t.seat(0)->getCards()[0]->getCode() == 1);
    }
}

TEST(CaptureChain, ACardWithNothingOfItsRankIsLaidInAnEmptySlot) {
    PlayTable t(2);
    // The 7 is the next rank after the played 6, yet it must stay: a run only starts from a
    // capture of the same rank.
    for (auto [slot, rank] : std::map<int, int>{{0, 7}, {1, 10}, {2, 11}, {3, 12}}) t.lay(slot, t.card(rank, "oros1"));
    ZMCardBean* six = t.card(6);
    t.give(0, {six, t.card(1, "copas1")});
    t.give(1, {t.card(2, "copas1")});

    t.play(0, six);
    // Checked before the clock advances, so the seat's last card must be set by the play itself
    // and not by the landing.
    EXPECT_EQ(t.seat(0)->getLastCardContainer(), six) << "what a darba of the next seat would take";
    t.harness.advance(0.35);

    const auto table = ranksOnTable(t.s);
    ASSERT_EQ(table.size(), 5u);
    // Stays -1 if no 6 is found, which then fails the check for slot 4 or higher. Slots 0 to 3 are
    // taken, and the test accepts whichever empty slot was chosen.
    int laidSlot = -1;
    for (auto [slot, rank] : table)
        if (rank == 6) laidSlot = slot;
    ASSERT_GE(laidSlot, 4) << "an empty slot";
    EXPECT_EQ(t.events(), std::vector<std::string>{fmt::format("play seat=0 card=6b slot={} lay", laidSlot)});
    // A card that is laid still records an entry, worth 0.
    EXPECT_EQ(t.seat(0)->getPoints(), std::vector<int>{0});
    EXPECT_EQ(t.seat(0)->getScore(), 0);
    EXPECT_TRUE(six->isInTable());
    EXPECT_EQ(six->getAnimatedSprite()->getParent(), t.s.rootLayer(5));
    EXPECT_EQ(six->getAnimatedSprite()->getPosition(),
              engine::Vec2(t.s.zones[laidSlot]->getZoneX(), t.s.zones[laidSlot]->getZoneY()));
}

TEST(CaptureChain, ACaptureThatEmptiesTheTableIsAMissa) {
    PlayTable t(2);
    // The 4 takes the 4 and then the 5, so nothing is left on the table. The chain earns 3 and the
    // missa adds 1 as an award of its own, which gives the entries {3, 1} and a score of 4.
    t.lay(4, t.card(4, "oros1"));
    t.lay(5, t.card(5, "oros1"));
    ZMCardBean* four = t.card(4);
    t.give(0, {four, t.card(1, "copas1")});
    t.give(1, {t.card(2, "copas1")});

    t.play(0, four);
    ASSERT_TRUE(t.advanceUntilLogged("award seat=0 points=1 reason=missa"));
    EXPECT_EQ(t.events(), (std::vector<std::string>{"play seat=0 card=4b slot=4 capture",
                                                    "follow seat=0 card=4b slot=4->5 takes=5o",
                                                    "badge seat=0 card=4b slot=5", "award seat=0 points=3 reason=chain",
                                                    "missa seat=0", "award seat=0 points=1 reason=missa"}));
    EXPECT_EQ(t.seat(0)->getPoints(), (std::vector<int>{3, 1}));
    EXPECT_EQ(t.seat(0)->getScore(), 4);
    EXPECT_EQ(t.seat(0)->getMissa(), 1);
    EXPECT_TRUE(t.s.broomSprite->isVisible()) << "the broom sweeps before the turn passes";
    EXPECT_TRUE(t.s.broomSprite->getNumberOfRunningActions() > 0);

    // 27 * 0.025 is 0.675 s, and the extra 0.01 s steps past that moment, so the broom must be
    // hidden by then.
    t.harness.advance(27 * 0.025 + 0.01);
    EXPECT_FALSE(t.s.broomSprite->isVisible());
    EXPECT_EQ(t.s.lastPlayedCard, nullptr);
}

}  // namespace
}  // namespace ronda::testing
