// The darba and its answer window: the points pending along the chain, who holds it, how the
// window counts up and ends, and the table's emphasis.

#include "play_table.h"

#include "engine/label.h"
#include "engine/particle_system.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardZone.h"
#include "base/ZMPlayerBean.h"

#include <fmt/format.h>

#include <algorithm>

namespace ronda::testing {
namespace {

// The tests share one setup: a 5 lies in this slot, marked as the last card of a chosen seat, and
// another seat captures it with its own 5. Whether that opens an answer window depends on who laid
// the card and what that seat has done since. The tests step the clock from one log line to the
// next and, at each stop, read the state the window works with: the pending points, the card that
// holds the window, the seat to move and the number of answers. Points reach a seat's score only
// after the last window has closed.
constexpr int kDarbaSlot = 3;

// The previous seat has just laid the 5 of "oros1" in slot 3; an 11 lies beside it.
void layTheFive(PlayTable& t, int layingSeat) {
    t.lay(kDarbaSlot, t.card(5, "oros1"));
    // The 11 does not follow a 5, so it is never part of the run. It also keeps the table from
    // being emptied, which would add a missa to the expected awards.
    t.lay(8, t.card(11, "oros1"));
    // Laying a card through the table helper names no seat, so the seat that laid it is recorded
    // here by hand.
    t.seat(layingSeat)->setLastCardContainer(t.s.zones[kDarbaSlot]->getRondaCardContainer());
}

// Each answer captures on the same slot, closes the open window and opens a new one with itself as
// holder. The pending points grow from 3 to 8 with the first answer and to 14 with the second, and
// the last holder receives them all.
TEST(DarbaChain, AnswersTakeTheChainOverWithEverythingPending) {
    struct Answer {
        int seat;
        const char* suit;
    };
    struct Case {
        const char* name;
        int seats;
        int darbaSeat;  // plays the 5 of "bastos1"; the seat before it laid the 5 of "oros1"
        std::vector<Answer> answers;
        // Holds one entry more than the answers: entry 0 belongs to the darba itself, and entry k
        // + 1 to the window opened by answer k.
        std::vector<int> pending;  // scoreValue when each window opens
        std::vector<std::string> events;
        int winner;
        std::vector<const char*> sounds;  // every effect of the chain, in order
    };
    const Case cases[] = {
        {"four seats: the answer takes 3 + 1 + 4 and the window passes to the seat after it",
         4,
         3,
         {{0, "copas1"}},
         {3, 8},
         {"play seat=3 card=5b slot=3 capture", "window open holder=3 seat=0 rank=5 answers=0",
          "play seat=0 card=5c slot=3 capture", "window close answered", "window open holder=0 seat=1 rank=5 answers=1",
          "window close expired", "badge seat=0 card=5c slot=3", "award seat=0 points=8 reason=chain"},
         0,
         {"darba", "hawahed", "draw", "zidekhadi", "draw", "draw"}},
        {"two seats: the darba player answers the answer to its own darba",
         2,
         0,
         {{1, "espadas1"}, {0, "copas1"}},
         {3, 8, 14},
         {"play seat=0 card=5b slot=3 capture", "window open holder=0 seat=1 rank=5 answers=0",
          "play seat=1 card=5e slot=3 capture", "window close answered", "window open holder=1 seat=0 rank=5 answers=1",
          "play seat=0 card=5c slot=3 capture", "window close answered", "window open holder=0 seat=1 rank=5 answers=2",
          "window close expired", "badge seat=0 card=5c slot=3", "award seat=0 points=14 reason=chain"},
         0,
         {"darba", "hawahed", "draw", "zidekhadi", "draw", "araaachra", "draw", "draw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(c.seats);
        ZMFunctions::sndeffects = true;
        const int count = c.seats;
        // The seat before the darba player. Adding the count first keeps the result from going
        // negative: seat 0 of 2 gives 1, and seat 3 of 4 gives 2.
        layTheFive(t, (c.darbaSeat + count - 1) % count);
        ZMCardBean* darbaCard = t.card(5);
        // Every seat keeps a card that captures nothing; the answers come from the hands.
        const char* spareSuits[] = {"bastos1", "oros1", "copas1", "espadas1"};
        // A seat can be both darba player and answerer. In the two-seat case seat 0 holds a 2, the
        // darba card and a second 5 for its later answer.
        for (int seat = 0; seat < count; ++seat) {
            std::vector<ZMCardBean*> hand{t.card(2, spareSuits[seat])};
            if (seat == c.darbaSeat) hand.push_back(darbaCard);
            for (const Answer& a : c.answers)
                if (a.seat == seat) hand.push_back(t.card(5, a.suit));
            t.give(seat, hand);
        }

        t.play(c.darbaSeat, darbaCard);
        // The second expected event is the first window opening, so the state is read while only
        // the darba's own points are pending.
        ASSERT_TRUE(t.advanceUntilLogged(c.events[1]));
        EXPECT_EQ(ZMFunctions::scoreValue, c.pending[0]);
        EXPECT_EQ(t.s.lastPlayedCard, darbaCard) << "the window holds the capturing card";
        EXPECT_EQ(t.s.currentIndex, (c.darbaSeat + 1) % count);
        EXPECT_EQ(t.seat(c.darbaSeat)->getDarba(), 1);

        for (std::size_t k = 0; k < c.answers.size(); ++k) {
            // Moves a little way into the window, so that the answer arrives while it is open.
            t.harness.advance(0.1);
            ZMCardBean* answer = t.card(5, c.answers[k].suit);
            t.answer(c.answers[k].seat, answer);
            // The holder is the seat that answered and the next chance goes to the seat after it,
            // wrapping round: with two seats, an answer from seat 1 logs holder=1 seat=0.
            ASSERT_TRUE(t.advanceUntilLogged(fmt::format("window open holder={} seat={} rank=5 answers={}",
                                                         c.answers[k].seat, (c.answers[k].seat + 1) % count, k + 1)));
            EXPECT_EQ(ZMFunctions::scoreValue, c.pending[k + 1]);
            EXPECT_EQ(t.s.lastPlayedCard, answer);
            EXPECT_EQ(t.s.sameRankCount, static_cast<int>(k + 1));
        }

        ASSERT_TRUE(t.advanceUntilLogged(c.events.back()));
        EXPECT_EQ(t.events(), c.events);
        // Every seat but the last holder must have 0, including the darba player whose points were
        // taken over.
        for (int seat = 0; seat < count; ++seat)
            EXPECT_EQ(t.seat(seat)->getScore(), seat == c.winner ? c.pending.back() : 0) << "seat " << seat;
        EXPECT_EQ(t.s.sameRankCount, 0);
        EXPECT_EQ(t.s.lastPlayedCard, nullptr);
        EXPECT_EQ(t.s.rootNode->getPosition(), engine::Vec2(0, 0)) << "the shaken table is back in place";
        std::vector<std::string> sounds;
        for (const char* line : c.sounds) sounds.push_back(fmt::format("snds/mp3/{}.mp3", line));
        EXPECT_EQ(PlayTable::effectsPlayed(), sounds);
    }
}

// The played 5 captures in both cases, but as a plain capture: 2 points, no window lines in the
// log and no darba counted for the seat.
TEST(DarbaChain, OnlyTheCardThePreviousSeatHasJustLaidIsADarba) {
    struct Case {
        const char* name;
        int seats;
        int layingSeat;
        bool layerCapturedSince;  // the laying seat captured a 7 on its next play
    };
    // Seat 0 plays. With three seats the one before it is seat 2, so a 5 laid by seat 1 does not
    // count. With two seats the laying seat is the right one, but its capture of the 7 came after
    // the 5.
    const Case cases[] = {
        {"laid by a seat that is not the previous one", 3, 1, false},
        {"the previous seat has captured since", 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(c.seats);
        layTheFive(t, c.layingSeat);
        ZMCardBean* five = t.card(5);
        t.give(0, {five, t.card(2, "copas1")});
        for (int seat = 1; seat < c.seats; ++seat) t.give(seat, {t.card(1, seat == 1 ? "oros1" : "copas1")});
        if (c.layerCapturedSince) {
            // The next rank after 7 is 10, so the 11 on the table is not taken and this capture is
            // worth exactly 2.
            t.lay(6, t.card(7, "oros1"));
            ZMCardBean* seven = t.card(7, "espadas1");
            t.give(c.layingSeat, {seven, t.card(12, "espadas1")});
            t.play(c.layingSeat, seven);
            ASSERT_TRUE(t.advanceUntilLogged("award seat=1 points=2 reason=chain"));
            // Drops the lines of the laying seat's capture, since the event list below is compared
            // as a whole and must hold only seat 0's play.
            t.log.clear();
        }

        t.play(0, five);
        ASSERT_TRUE(t.advanceUntilLogged("award seat=0 points=2 reason=chain"));
        EXPECT_EQ(t.events(), (std::vector<std::string>{"play seat=0 card=5b slot=3 capture", "badge seat=0 card=5b slot=3",
                                                        "award seat=0 points=2 reason=chain"}));
        EXPECT_EQ(t.seat(0)->getDarba(), 0);
    }
}

TEST(DarbaChain, TheWindowCountsUpOverTwoPointNineSecondsOrOnePointFiveWithoutAnAnswerer) {
    struct Case {
        const char* name;
        bool answerSeatHoldsCards;
        double closesAfter;  // from the darba's landing
        const char* closing;
        int seatToPlay;  // once the window is over
    };
    const Case cases[] = {
        {"the next seat could answer: the turn goes back to the holder", true, 2.9, "window close expired", 0},
        {"the next seat holds no card: the turn stays with it", false, 1.5, "window close skipped", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(2);
        layTheFive(t, 1);
        ZMCardBean* five = t.card(5);
        t.give(0, {five, t.card(1, "copas1")});
        // In the second case seat 1 gets no cards at all, which is what shortens the window to 1.5
        // s.
        if (c.answerSeatHoldsCards) t.give(1, {t.card(2, "copas1"), t.card(3, "copas1")});

        t.play(0, five);
        t.harness.advance(0.25);
        const auto& burst = t.s.rootLayer(5)->getChildren();
        // The layer holds other nodes too, so a child counts only if it is a particle system
        // placed exactly on the slot. The cast yields null for other nodes, which ends the test
        // before the position is compared.
        const bool bursting = std::any_of(burst.begin(), burst.end(), [&](const engine::Node* n) {
            return dynamic_cast<const engine::ParticleSystem*>(n) &&
                   n->getPosition() == engine::Vec2(t.s.zones[kDarbaSlot]->getZoneX(), t.s.zones[kDarbaSlot]->getZoneY());
        });
        EXPECT_TRUE(bursting) << "the darba bursts on its slot";
        ASSERT_TRUE(t.advanceUntilLogged("window open holder=0 seat=1 rank=5 answers=0"));
        const double opened = t.harness.now();
        EXPECT_NEAR(opened, 0.3, 1e-6) << "a darba is thrown in 0.3 s";

        const auto& labels = t.s.countLabels;
        // Joins the text of the visible labels, so "2" means that no other number shows at the
        // same time, and an empty string that no count is showing.
        auto shown = [&] {
            std::string text;
            for (const auto& label : labels)
                if (label->isVisible()) text += label->getString();
            return text;
        };
        // The counts are checked only for the long window, as the short one is over before the
        // last of them.
        if (c.answerSeatHoldsCards) {
            const struct {
                double at;
                const char* shown;
            } counts[] = {{0.5, "1"}, {1.5, "2"}, {2.5, "3"}};
            for (const auto& count : counts) {
                // Advances by what is left until a fixed moment after the opening, so the steps do
                // not add up to a drift: from 0.5 to 1.5 this is 1 s.
                t.harness.advance(opened + count.at - t.harness.now());
                EXPECT_EQ(shown(), count.shown) << "at " << count.at;
            }
            EXPECT_EQ(labels[0]->getPosition(),
                      engine::Vec2(t.s.zones[kDarbaSlot]->getZoneX(), t.s.zones[kDarbaSlot]->getZoneY()));
        }
        // Stops 0.02 s before the expected end, at 2.88 or 1.48 s after the opening. The next step
        // of 0.04 s goes to 2.92 or 1.52 s, so the window must close within that narrow span.
        t.harness.advance(opened + c.closesAfter - 0.02 - t.harness.now());
        EXPECT_FALSE(t.logged(c.closing));
        EXPECT_EQ(t.s.currentIndex, 1) << "the answer seat's turn while the window is open";
        EXPECT_EQ(t.seat(0)->getScore(), 0);
        t.harness.advance(0.04);
        EXPECT_TRUE(t.logged(c.closing));
        EXPECT_EQ(shown(), "");
        EXPECT_EQ(t.s.currentIndex, c.seatToPlay);
        EXPECT_EQ(t.s.lastPlayedCard, nullptr) << "no more answers";

        // The award comes later than the closing, once the card has reached the badge, so the
        // clock has to run on before the points are read.
        ASSERT_TRUE(t.advanceUntilLogged("award seat=0 points=3 reason=chain"));
        EXPECT_EQ(t.seat(0)->getPoints(), std::vector<int>{3});
    }
}

}  // namespace
}  // namespace ronda::testing
