// A match started again in a Match that has played before (restart) is the match a new Match
// would play: the same events, step by step, and the same state after each, whatever the last
// match left behind (fewer or more seats, a capture or an answer window under way, a match
// over).

#include "game/rules/match_fixture.h"

#include <memory>
#include <random>

namespace ronda::rules::test {
namespace {

Draws seededDraws(std::uint32_t seed) {
    auto source = std::make_shared<std::mt19937>(seed);
    return {[source] { return static_cast<int>((*source)() >> 1); },
            [source] { return static_cast<std::uint32_t>((*source)()); }};
}

MatchSetup setupOf(std::vector<SeatKind> seats, bool online = false) {
    MatchSetup setup;
    setup.seats = std::move(seats);
    setup.online = online;
    if (online) {
        setup.dealer = 0;
        for (int s = static_cast<int>(setup.seats.size()) - 1; s >= 0; --s) setup.dealOrder.push_back(s);
        setup.stock = Match::pack();
        std::reverse(setup.stock.begin(), setup.stock.end());
    }
    return setup;
}

void expectSameState(const Match& fresh, const Match& reused) {
    ASSERT_EQ(fresh.seatCount(), reused.seatCount());
    for (int s = 0; s < fresh.seatCount(); ++s) ASSERT_EQ(fresh.seat(s), reused.seat(s)) << "seat " << s;
    ASSERT_EQ(fresh.now(), reused.now());
    ASSERT_EQ(fresh.nextDue(), reused.nextDue());
    ASSERT_EQ(fresh.finished(), reused.finished());
    ASSERT_EQ(fresh.dealsOver(), reused.dealsOver());
    ASSERT_EQ(fresh.resultKey(), reused.resultKey());
    ASSERT_EQ(fresh.currentSeat(), reused.currentSeat());
    ASSERT_EQ(fresh.dealer(), reused.dealer());
    ASSERT_EQ(fresh.table(), reused.table());
    ASSERT_EQ(fresh.stock(), reused.stock());
    ASSERT_EQ(fresh.inFlight(), reused.inFlight());
    ASSERT_EQ(fresh.chainPile(), reused.chainPile());
    ASSERT_EQ(fresh.answerRank(), reused.answerRank());
    ASSERT_EQ(fresh.answersMade(), reused.answersMade());
    ASSERT_EQ(fresh.combinationOutcome(), reused.combinationOutcome());
    ASSERT_EQ(fresh.pendingPoints(), reused.pendingPoints());
    ASSERT_EQ(fresh.localSeatMayMove(), reused.localSeatMayMove());
}

// One move of the driver: the seat to move plays a random legal card (or passes its window
// now and then, if remote), else the clock runs to the next step. False when nothing is left.
bool move(Match& m, std::mt19937& choices, std::vector<Event>& events) {
    if (m.finished()) return false;
    const int seat = m.currentSeat();
    const std::vector<Card> plays = m.legalPlays(seat);
    const unsigned roll = choices();
    if (!plays.empty() && roll % 6 != 0) {
        m.apply({seat, plays[roll % plays.size()]}, events);
        return true;
    }
    if (m.answerRank() && m.seat(seat).kind == SeatKind::Remote && roll % 2 == 0) {
        m.apply({.seat = seat, .pass = true}, events);
        return true;
    }
    const auto due = m.nextDue();
    if (!due) return false;
    m.advance(*due, events);
    return true;
}

TEST(MatchRestart, PlaysTheMatchANewMatchPlays) {
    const SeatKind L = SeatKind::Local, C = SeatKind::Computer, R = SeatKind::Remote;
    struct Case {
        const char* name;
        MatchSetup before;  // the match the reused Match played first
        int movesBefore;    // how far it went (a large count: to its end)
        MatchSetup after;
    };
    const Case cases[] = {
        {"AfterAWholeMatch", setupOf({L, C}), 100000, setupOf({L, C})},
        {"FromFourSeatsToTwo", setupOf({L, C, C, C}), 100000, setupOf({L, R})},
        {"FromTwoSeatsToFour", setupOf({L, C}), 100000, setupOf({L, C, R, C})},
        {"InTheMiddleOfAMatch", setupOf({L, R, C}), 23, setupOf({L, C, C})},
        {"OnlineAfterOffline", setupOf({L, C}), 40, setupOf({L, R}, true)},
        {"OfflineAfterOnline", setupOf({L, R, R}, true), 100000, setupOf({L, C})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            std::vector<Event> events;
            Match reused = Match::start(c.before, seededDraws(seed + 1000), events);
            std::mt19937 earlierChoices(seed + 1000);
            for (int i = 0; i < c.movesBefore && move(reused, earlierChoices, events); ++i) {
            }

            std::vector<Event> freshEvents, reusedEvents;
            Match fresh = Match::start(c.after, seededDraws(seed), freshEvents);
            reused.restart(c.after, seededDraws(seed), reusedEvents);
            ASSERT_EQ(freshEvents, reusedEvents);
            ASSERT_NO_FATAL_FAILURE(expectSameState(fresh, reused));
            std::mt19937 freshChoices(seed), reusedChoices(seed);
            for (int steps = 0; !fresh.finished(); ++steps) {
                ASSERT_LT(steps, 5000) << "the match ends";
                freshEvents.clear();
                reusedEvents.clear();
                const bool moved = move(fresh, freshChoices, freshEvents);
                ASSERT_EQ(moved, move(reused, reusedChoices, reusedEvents));
                ASSERT_EQ(freshEvents, reusedEvents) << "step " << steps;
                ASSERT_NO_FATAL_FAILURE(expectSameState(fresh, reused));
                if (!moved) break;
            }
        }
    }
}

}  // namespace
}  // namespace ronda::rules::test
