// Random matches on the rules core: random deals, random seats (played by the test or by the
// computer), random legal plays and random waits that let answer windows and turn clocks run
// out. After every step: each of the 40 cards is in exactly one place, every score is the sum
// of its points, outside an answer window at most one seat may play, and every match ends.

#include "game/rules/match_fixture.h"

#include <map>
#include <numeric>
#include <random>

namespace ronda::rules::test {
namespace {

void expectCardsOnceEach(const Match& m) {
    std::map<std::pair<int, int>, int> seen;
    const auto count = [&](const Card& card) { ++seen[{card.suit, card.rank}]; };
    for (const Card& card : m.stock()) count(card);
    for (const auto& slot : m.table())
        if (slot) count(*slot);
    for (int s = 0; s < m.seatCount(); ++s) {
        for (const Card& card : m.seat(s).hand) count(card);
        for (const Card& card : m.seat(s).won) count(card);
    }
    if (m.inFlight()) count(*m.inFlight());
    for (const Card& card : m.chainPile()) count(card);
    ASSERT_EQ(seen.size(), 40u) << "every card of the pack is somewhere";
    for (const auto& [card, times] : seen) ASSERT_EQ(times, 1) << "card " << card.second << "/" << card.first;
}

void expectInvariants(const Match& m) {
    expectCardsOnceEach(m);
    for (int s = 0; s < m.seatCount(); ++s) {
        const auto& points = m.seat(s).points;
        ASSERT_EQ(m.seat(s).score, std::accumulate(points.begin(), points.end(), 0)) << "seat " << s;
    }
    if (m.answerRank()) return;
    int mayPlay = 0;
    for (int s = 0; s < m.seatCount(); ++s) {
        if (m.legalPlays(s).empty()) continue;
        ++mayPlay;
        ASSERT_EQ(s, m.currentSeat());
    }
    ASSERT_LE(mayPlay, 1);
}

TEST(MatchProperty, RandomLegalPlaysKeepTheInvariantsAndEveryMatchEnds) {
    std::mt19937 random(20261224);
    for (int game = 0; game < 300; ++game) {
        SCOPED_TRACE(testing::Message() << "match " << game);
        const int seats = 2 + game % 3;
        MatchSetup setup;
        setup.seats.assign(seats, SeatKind::Remote);
        setup.seats[0] = SeatKind::Local;
        for (int s = 1; s < seats; ++s)
            if (random() % 2 == 0) setup.seats[s] = SeatKind::Computer;
        setup.turnSeconds = static_cast<float>(5 + random() % 20);
        auto drawSource = std::make_shared<std::mt19937>(random());
        Draws draws{[drawSource] { return static_cast<int>((*drawSource)() >> 1); },
                    [drawSource] { return static_cast<std::uint32_t>((*drawSource)()); }};
        std::vector<Event> events;
        Match m = Match::start(setup, draws, events);
        ASSERT_NO_FATAL_FAILURE(expectInvariants(m));
        int steps = 0;
        while (!m.finished()) {
            ASSERT_LT(++steps, 5000) << "the match ends";
            const int seat = m.currentSeat();
            const std::vector<Card> plays = m.legalPlays(seat);
            // Now and then the seat waits, as long as something is due while it waits.
            if (!plays.empty() && (random() % 8 != 0 || !m.nextDue())) {
                ASSERT_TRUE(m.apply({seat, plays[random() % plays.size()]}, events));
            } else {
                const auto due = m.nextDue();
                ASSERT_TRUE(due.has_value()) << "a match waiting for nobody has something due";
                m.advance(*due, events);
            }
            ASSERT_NO_FATAL_FAILURE(expectInvariants(m));
        }
        ASSERT_FALSE(events.empty());
        const Event& result = events.back();
        ASSERT_EQ(result.kind, EventKind::Result);
        int total = 0;
        for (int s = 0; s < seats; ++s) {
            EXPECT_EQ(result.seats[s], m.seat(s).score);
            total += m.seat(s).score;
        }
        EXPECT_GE(total, 40) << "every card is a point for somebody";
        EXPECT_TRUE(m.stock().empty());
    }
}

// A play that may not be made is refused and changes nothing.
TEST(MatchProperty, RefusedPlaysChangeNothing) {
    Game g = Game::dealt({{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 5}, {O, 6}, {O, 7}, {C, 10}, {C, 11}, {C, 12}},
                         {SeatKind::Local, SeatKind::Computer});
    const Match before = g.match;
    struct Case {
        const char* name;
        Play play;
    };
    for (const Case& c : {Case{"NotInTheHand", {0, {C, 10}}}, Case{"ComputerSeat", {1, {C, 10}}},
                          Case{"NoSuchSeat", {7, {O, 5}}}, Case{"PassWithoutAWindow", {0, {O, 5}, true}}}) {
        SCOPED_TRACE(c.name);
        std::vector<Event> events;
        EXPECT_FALSE(g.match.apply(c.play, events));
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(g.match.seat(0).hand, before.seat(0).hand);
        EXPECT_EQ(g.match.table(), before.table());
        EXPECT_EQ(g.match.nextDue(), before.nextDue());
    }
}

}  // namespace
}  // namespace ronda::rules::test
