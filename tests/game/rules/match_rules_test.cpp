// The rules of a match, one table of cases per rule: the follow-on run, the darba and its
// answers, the missa, the ronda/tringa payments, the time-out and the last-hand sweep, each
// seen through the events the match returns and the moments they come at.

#include "game/rules/match_fixture.h"

#include <numeric>

namespace ronda::rules::test {
namespace {

// Starts from 0, so a seat without a single award compares as 0 with its entry in the result.
int sum(const std::vector<int>& values) { return std::accumulate(values.begin(), values.end(), 0); }

// The points follow from the other fields: 2 for the capture itself and 1 for each rank followed,
// or 0 when the card is merely laid. No hand here holds two cards of one rank and each capture
// leaves something on the table, so neither a ronda nor a missa adds to the score. A new case has
// to keep to that, because the test compares the seat's score with these points alone.
struct FollowCase {
    const char* name;
    std::vector<Card> front;  // four table cards, seat 0's hand, seat 1's hand
    Card played;
    std::vector<int> followed;  // ranks taken after the first capture, in order
    int points;                 // the chain's award
    std::vector<int> left;      // ranks left on the table after the play
};

class MatchFollowOn : public testing::TestWithParam<FollowCase> {};

// The deal's events are dropped first, so what is read below comes from the one play. The match
// then has to settle before the checks, since the chain is paid and the turn passed on after the
// card is played.
TEST_P(MatchFollowOn, TakesTheRunOfFollowingRanks) {
    const FollowCase& c = GetParam();
    Game g = Game::dealt(c.front);
    g.events.clear();
    g.play(0, c.played);
    g.settle();

    // The events are compared in the order they came, which checks the order of the run as well as
    // its cards. The first captured card is not among them: a 3 that takes 3, 4 and 5 gives 4 and
    // 5.
    std::vector<int> followed;
    for (const Event& e : g.ofKind(EventKind::FollowOn)) followed.push_back(e.taken.rank);
    EXPECT_EQ(followed, c.followed);
    const auto awards = g.ofKind(EventKind::Award);
    // A laid card must bring no award event whatever, not one of 0 points.
    if (c.points == 0) {
        EXPECT_TRUE(awards.empty());
    } else {
        // The whole chain is paid in a single award, not card by card.
        ASSERT_EQ(awards.size(), 1u);
        EXPECT_EQ(awards[0].seat, 0);
        EXPECT_EQ(awards[0].points, c.points);
    }
    // An empty slot holds no card and is passed over. The ranks are sorted afterwards because the
    // expected lists are ascending, while a slot's place says nothing of its card's rank.
    std::vector<int> left;
    for (const auto& slot : g.match.table())
        if (slot) left.push_back(slot->rank);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(g.match.currentSeat(), 1);
    EXPECT_EQ(g.match.seat(0).score, c.points);
}

// The pack has no 8 or 9, so 10 comes right after 7. A run goes upwards and needs each next rank
// on the table: the 6 takes 6 and 7 for 2 + 1 = 3 points, stops for want of a 10 and leaves the 5
// below it. It does not wrap from 12 round to 1. Without a first capture nothing follows, so the
// laid 6 leaves the 7 where it is.
INSTANTIATE_TEST_SUITE_P(
    Runs, MatchFollowOn,
    testing::Values(
        FollowCase{"ThreeTakesFourAndFive", {{B, 3}, {B, 4}, {B, 5}, {B, 10}, {O, 3}, {O, 1}, {O, 2}, {C, 1}, {C, 2}, {C, 6}},
                   {O, 3}, {4, 5}, 4, {10}},
        FollowCase{"TenFollowsSeven", {{B, 7}, {B, 10}, {B, 11}, {B, 2}, {O, 7}, {O, 1}, {O, 4}, {C, 1}, {C, 4}, {C, 6}},
                   {O, 7}, {10, 11}, 4, {2}},
        FollowCase{"NothingFollowsTwelve", {{B, 12}, {B, 1}, {B, 2}, {B, 3}, {O, 12}, {O, 4}, {O, 5}, {C, 4}, {C, 5}, {C, 6}},
                   {O, 12}, {}, 2, {1, 2, 3}},
        FollowCase{"ARunStopsAtAGap", {{B, 1}, {B, 5}, {B, 6}, {B, 7}, {O, 6}, {O, 2}, {O, 3}, {C, 2}, {C, 3}, {C, 4}},
                   {O, 6}, {7}, 3, {1, 5}},
        FollowCase{"ALaidCardFollowsNothing", {{B, 7}, {B, 10}, {B, 11}, {B, 12}, {O, 6}, {O, 1}, {O, 2}, {C, 1}, {C, 2}, {C, 3}},
                   {O, 6}, {}, 0, {6, 7, 10, 11, 12}}),
    [](const auto& info) { return info.param.name; });

// Seat 0 lays a 5, seat 1 takes it (a darba) and the seats may answer with the other two 5s.
struct AnswerCase {
    const char* name;
    int answers;  // 0, 1 or 2
    int holder;   // the seat credited with the chain
    int points;
};

class MatchDarbaAnswers : public testing::TestWithParam<AnswerCase> {};

// Each seat is dealt two 5s, so both can answer in their turn. These equal pairs are also a tied
// ronda, which waits for the end of the hand (the RondaSame case below), so the score checked here
// is the chain alone.
TEST_P(MatchDarbaAnswers, AddOneFourAndFiveAndPassTheChain) {
    const AnswerCase& c = GetParam();
    Game g = Game::dealt({{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 5}, {C, 5}, {O, 10}, {E, 5}, {B, 5}, {C, 11}});
    g.play(0, {O, 5});
    // Lets the laid 5 land and the turn pass to seat 1. The events so far are then dropped, which
    // leaves those of the darba to be counted.
    g.settle();
    g.events.clear();
    g.play(1, {E, 5});
    g.land();
    const Card answers[] = {{C, 5}, {B, 5}};
    // Answers alternate, beginning with seat 0, whose card was taken: the C 5 from seat 0, then
    // the B 5 from seat 1. Each has to land before the next, as the following window opens with
    // it.
    for (int i = 0; i < c.answers; ++i) {
        const int seat = i % 2 == 0 ? 0 : 1;
        ASSERT_EQ(g.match.answerRank(), 5);
        EXPECT_EQ(g.match.legalPlays(seat), std::vector<Card>{answers[i]}) << "only the 5 answers";
        g.play(seat, answers[i]);
        g.land();
    }
    // A window lasts 2.9 s, so it is open at 2.85 and shut at 2.95. This holds after the second
    // answer too, when all four 5s are out: seat 0 still has its 10, and a hand that is not empty
    // gets the full count-up.
    g.advance(2.85);
    EXPECT_TRUE(g.ofKind(EventKind::Award).empty()) << "the last window is still open";
    g.advance(0.1);
    g.settle();

    const auto opened = g.ofKind(EventKind::WindowOpened);
    // The darba opens the first window and each answer one more, numbered by the answers made
    // before it: two answers give three windows, 0, 1 and 2.
    ASSERT_EQ(opened.size(), static_cast<std::size_t>(c.answers + 1));
    for (int i = 0; i <= c.answers; ++i) EXPECT_EQ(opened[i].answers, i);
    const auto closed = g.ofKind(EventKind::WindowClosed);
    ASSERT_EQ(closed.size(), opened.size());
    EXPECT_EQ(closed.back().end, WindowEnd::Expired);
    const auto awards = g.ofKind(EventKind::Award);
    // The chain grows from window to window and is paid once, all of it to the seat that took
    // last; the other seat gets no award for its part.
    ASSERT_EQ(awards.size(), 1u);
    EXPECT_EQ(awards[0].seat, c.holder);
    EXPECT_EQ(awards[0].points, c.points);
    EXPECT_EQ(g.match.seat(c.holder).score, c.points);
    EXPECT_EQ(g.match.currentSeat(), 1 - c.holder) << "the turn passes from the chain's holder";
}

// The capture is worth 2 and the darba 1 more, 3 in all for seat 1. The first answer adds 1 for
// its card and a bonus of 4, so seat 0 gets 3 + 1 + 4 = 8. The second adds 1 and a bonus of 5, so
// seat 1 gets 8 + 1 + 5 = 14.
INSTANTIATE_TEST_SUITE_P(Windows, MatchDarbaAnswers,
                         testing::Values(AnswerCase{"NoAnswer", 0, 1, 2 + 1}, AnswerCase{"FirstAnswer", 1, 0, 3 + 1 + 4},
                                         AnswerCase{"SecondAnswer", 2, 1, 8 + 1 + 5}),
                         [](const auto& info) { return info.param.name; });

// Holding the right rank does not matter for the length: in CountUp seat 0 is left with 10 and 11,
// no 5, and the window still runs its 2.9 s. In NoCardToAnswer both hands are empty after the six
// plays, and the window ends as skipped after 1.5 s.
TEST(MatchAnswerWindow, LastsItsCountUpOrIsSkippedWhenNobodyCanAnswer) {
    struct Case {
        const char* name;
        std::vector<Card> front;
        std::vector<Play> plays;  // the last one is the darba
        double closesAfter;       // seconds from the darba's landing
        WindowEnd end;
    };
    const Case cases[] = {
        {"CountUp", {{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 5}, {O, 10}, {O, 11}, {E, 5}, {C, 12}, {C, 11}},
         {{0, {O, 5}}, {1, {E, 5}}}, 2.9, WindowEnd::Expired},
        // Seat 0 lays its last card and seat 1 takes it: seat 0 has nothing to answer with.
        {"NoCardToAnswer", {{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 10}, {O, 11}, {O, 5}, {C, 12}, {E, 6}, {E, 5}},
         {{0, {O, 10}}, {1, {C, 12}}, {0, {O, 11}}, {1, {E, 6}}, {0, {O, 5}}, {1, {E, 5}}}, 1.5, WindowEnd::Skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = Game::dealt(c.front);
        for (std::size_t i = 0; i < c.plays.size(); ++i) {
            g.play(c.plays[i].seat, c.plays[i].card);
            // The darba itself is landed and not settled, because closesAfter counts from the
            // landing and settling could run past the moment under test.
            if (i + 1 < c.plays.size()) g.settle();
        }
        g.land();
        // The events still reach back to the deal here, so a count of 1 also shows that none of
        // the laid cards before opened a window.
        ASSERT_EQ(g.ofKind(EventKind::WindowOpened).size(), 1u);
        g.events.clear();
        // The closing is caught between two readings 0.1 s apart: for 2.9 s, still open at 2.85
        // and closed by 2.95.
        g.advance(c.closesAfter - 0.05);
        EXPECT_TRUE(g.ofKind(EventKind::WindowClosed).empty());
        g.advance(0.1);
        const auto closed = g.ofKind(EventKind::WindowClosed);
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0].end, c.end);
    }
}

// The local seat's touch on an answer holds its window: the window waits for the touch, and
// a touch taken away ends it at once; without a hold nothing ends it early.
TEST(MatchAnswerWindow, AHeldWindowWaitsForTheTouchToEnd) {
    // Seat 0 keeps 10 and 11, so this window would run out by itself after 2.9 s if nothing held
    // it.
    Game g = Game::dealt({{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 5}, {O, 10}, {O, 11}, {E, 5}, {C, 12}, {C, 11}});
    g.play(0, {O, 5});
    g.settle();
    g.play(1, {E, 5});
    g.land();
    ASSERT_EQ(g.ofKind(EventKind::WindowOpened).size(), 1u);
    g.events.clear();
    g.match.endHeldAnswerWindow(g.events);
    EXPECT_TRUE(g.ofKind(EventKind::WindowClosed).empty()) << "no touch holds it";

    g.match.holdAnswerWindow();
    // 10 s is far beyond the count-up, so it is the hold that keeps the window open.
    g.advance(10);
    EXPECT_TRUE(g.ofKind(EventKind::WindowClosed).empty());
    EXPECT_EQ(g.match.answerRank(), 5);
    // The closing is reported by this very call, with no advance in between, and with the same end
    // as a count-up that ran out.
    g.match.endHeldAnswerWindow(g.events);
    const auto closed = g.ofKind(EventKind::WindowClosed);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].end, WindowEnd::Expired);
    EXPECT_EQ(g.match.currentSeat(), 1) << "the chain goes on with its holder";
    g.match.endHeldAnswerWindow(g.events);
    EXPECT_EQ(g.ofKind(EventKind::WindowClosed).size(), 1u) << "ended once";
}

// Online only the answering seat's own game closes its window: the local seat's runs out
// and tells the peer; the remote seat's waits, however long, for the peer's pass.
TEST(MatchAnswerWindow, OnlineTheAnsweringSeatsOwnGameClosesIt) {
    struct Case {
        const char* name;
        std::vector<Card> front;
        std::vector<Play> plays;  // the last one is the darba
        // The answering seat is the one whose card was taken: seat 0 when seat 1 makes the darba,
        // the remote seat 1 when seat 0 makes it.
        bool remoteAnswers;
    };
    const Case cases[] = {
        {"the local seat's window", {{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 5}, {O, 10}, {O, 11}, {E, 5}, {C, 12}, {C, 6}},
         {{0, {O, 5}}, {1, {E, 5}}}, false},
        {"the remote seat's window", {{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 10}, {O, 5}, {O, 11}, {E, 5}, {C, 12}, {C, 6}},
         {{0, {O, 10}}, {1, {E, 5}}, {0, {O, 5}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = Game::dealt(c.front, {SeatKind::Local, SeatKind::Remote}, 15, true);
        for (std::size_t i = 0; i < c.plays.size(); ++i) {
            g.play(c.plays[i].seat, c.plays[i].card);
            if (i + 1 < c.plays.size()) g.settle();
        }
        g.land();
        ASSERT_EQ(g.match.answerRank(), 5);
        g.events.clear();
        // The local window gets just more than its 2.9 s. The remote one gets 60 s, past both the
        // count-up and the 15 s turn clock, to show that waiting does not close it.
        g.advance(c.remoteAnswers ? 60 : 2.95);
        if (c.remoteAnswers) {
            EXPECT_TRUE(g.ofKind(EventKind::WindowClosed).empty()) << "the remote seat's window waits";
            // The refused pass writes to a list of its own, so that anything it added would stay
            // out of the events checked below.
            std::vector<Event> refused;
            EXPECT_FALSE(g.match.apply({0, {}, true}, refused)) << "only the answering seat passes";
            ASSERT_TRUE(g.match.apply({1, {}, true}, g.events));
        }
        const auto closed = g.ofKind(EventKind::WindowClosed);
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0].end, WindowEnd::Expired);
        // This event is the news for the peer, so it is due when the local window runs out, and
        // not when the peer's own pass closed the window.
        EXPECT_EQ(g.ofKind(EventKind::WindowPassed).size(), c.remoteAnswers ? 0u : 1u);
        // The award comes later than the closing, so the match has to run on before it can be
        // read.
        g.settle();
        const auto awards = g.ofKind(EventKind::Award);
        ASSERT_EQ(awards.size(), 1u);
        EXPECT_EQ(awards[0].seat, c.remoteAnswers ? 0 : 1) << "the darba's chain goes on to its holder";
    }
}

// The 3 takes 3, then 4, 5 and 6, so the chain is worth 2 + 3 = 5 and nothing is left on the
// table. The missa is paid as an award of its own, which leaves the seat's points as 5 and 1, not
// as one 6.
TEST(MatchMissa, ACaptureThatEmptiesTheTableScoresOneMore) {
    Game g = Game::dealt({{B, 3}, {B, 4}, {B, 5}, {B, 6}, {O, 3}, {O, 11}, {O, 12}, {C, 1}, {C, 2}, {C, 10}});
    g.events.clear();
    g.play(0, {O, 3});
    ASSERT_TRUE(g.stepUntil(EventKind::Missa));
    const std::size_t chain = g.indexOf(EventKind::Award);
    // A kind that is not found gives the size of the list as its index, so this check has to stand
    // before the index is used.
    ASSERT_LT(chain, g.events.size());
    EXPECT_EQ(g.events[chain].points, 5);
    ASSERT_EQ(g.events[chain + 1].kind, EventKind::Missa);
    ASSERT_EQ(g.events[chain + 2].kind, EventKind::Award);
    EXPECT_EQ(g.events[chain + 2].reason, "missa");
    EXPECT_EQ(g.match.seat(0).points, (std::vector<int>{5, 1}));
    EXPECT_EQ(g.match.seat(0).missas, 1);
    // The broom sweeps for 0.675 s before the turn passes.
    const double swept = g.match.now();
    ASSERT_TRUE(g.stepUntil(EventKind::Turn));
    EXPECT_NEAR(g.match.now() - swept, 0.675, 1e-6);
    EXPECT_EQ(g.match.currentSeat(), 1);
}

// The key is the reason carried by the award and by the announcement. When atOnce is true the
// payment comes before the first turn; when false it waits until the hand is played out and is
// announced.
struct CombinationCase {
    const char* name;
    std::vector<Card> front;
    std::string_view key;
    std::vector<int> paid;  // points per seat
    bool atOnce;
};

class MatchRondaTringa : public testing::TestWithParam<CombinationCase> {};

TEST_P(MatchRondaTringa, IsPaidAtOnceOrAnnouncedBeforeTheNextHand) {
    const CombinationCase& c = GetParam();
    Game g = Game::dealt(c.front);
    const std::size_t firstTurn = g.indexOf(EventKind::Turn);
    // Awards for captures share the list, so the reason is compared as well as the kind. The end
    // is exclusive.
    const auto paidBefore = [&](std::size_t end) {
        return std::any_of(g.events.begin(), g.events.begin() + static_cast<std::ptrdiff_t>(end),
                           [&](const Event& e) { return e.kind == EventKind::Award && e.reason == c.key; });
    };
    EXPECT_EQ(paidBefore(firstTurn), c.atOnce);

    ASSERT_TRUE(g.playFirstCardsUntil(EventKind::Dealt)) << "the next hand came";
    // The opening deal is in the list too, so the search starts at the first turn to find the next
    // hand's deal.
    const std::size_t dealt = g.indexOf(EventKind::Dealt, firstTurn);
    const std::size_t announced = g.indexOf(EventKind::Announcement);
    if (c.atOnce) {
        EXPECT_EQ(announced, g.events.size());
    } else {
        ASSERT_LT(announced, dealt);
        EXPECT_EQ(g.events[announced].reason, c.key);
        EXPECT_EQ(g.events[announced].eachWinner, c.key == "ZELMAR_RONDA_SAME") << "a tie is named \"each\"";
        // The count is the number of seats paid: 2 for the tie's {1, 1}, 1 for {2, 0}.
        EXPECT_EQ(g.events[announced].count, static_cast<int>(std::count_if(c.paid.begin(), c.paid.end(),
                                                                           [](int p) { return p > 0; })));
    }
    // Adding up over the whole list also catches a double payment: a ronda paid at the deal and
    // once more at the end of the hand would give 2 instead of 1.
    for (int seat = 0; seat < 2; ++seat) {
        int paid = 0;
        for (const Event& e : g.events)
            if (e.kind == EventKind::Award && e.seat == seat && e.reason == c.key) paid += e.points;
        EXPECT_EQ(paid, c.paid[seat]) << "seat " << seat;
    }
}

// A lone pair gets 1 at once. Two pairs wait: 11s against 4s give 2 to the higher and nothing to
// the lower, 6s against 6s give 1 each. Three 2s against two 12s give 6 at once to the three,
// although the pair is higher.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, MatchRondaTringa,
    testing::Values(
        CombinationCase{"Ronda", {{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 5}, {C, 5}, {O, 6}, {E, 7}, {O, 10}, {O, 12}},
                        "ZELMAR_RONDA", {1, 0}, true},
        CombinationCase{"RondaKbira", {{B, 1}, {B, 2}, {B, 3}, {B, 5}, {O, 11}, {C, 11}, {O, 6}, {O, 4}, {C, 4}, {O, 12}},
                        "ZELMAR_RONDA_KBIRA", {2, 0}, false},
        CombinationCase{"RondaSame", {{B, 1}, {B, 2}, {B, 3}, {B, 5}, {O, 6}, {C, 6}, {O, 4}, {E, 6}, {B, 6}, {O, 12}},
                        "ZELMAR_RONDA_SAME", {1, 1}, false},
        CombinationCase{"TringaAndRonda", {{B, 1}, {B, 3}, {B, 4}, {B, 5}, {O, 2}, {C, 2}, {E, 2}, {O, 12}, {C, 12}, {O, 6}},
                        "ZELMAR_TRINGA_RONDA", {6, 0}, true}),
    [](const auto& info) { return info.param.name; });

// The deal is that of RondaKbira, whose two pairs have to wait for the end of the hand.
TEST(MatchDeferredAnnouncement, HoldsTheNextHandWhileTheBoardShows) {
    Game g = Game::dealt({{B, 1}, {B, 2}, {B, 3}, {B, 5}, {O, 11}, {C, 11}, {O, 6}, {O, 4}, {C, 4}, {O, 12}});
    ASSERT_TRUE(g.playFirstCardsUntil(EventKind::Announcement));
    const double shown = g.match.now();
    // Searching from the announcement on leaves the opening deal out; the list's size as the
    // answer means that no new hand has come yet.
    EXPECT_EQ(g.indexOf(EventKind::Dealt, g.indexOf(EventKind::Announcement)), g.events.size());
    ASSERT_TRUE(g.stepUntil(EventKind::Dealt));
    EXPECT_NEAR(g.match.now() - shown, 2.6, 1e-6);
}

// Clocks of 20 and 15 run out at their own time, but one of 5 runs out at 11 s, so the expected
// moment is written out in each case and not taken from the clock. The card that goes is the first
// of the hand, the 5 of 5, 6 and 7.
TEST(MatchTurnClock, PlaysTheFirstCardWhenItRunsOut) {
    struct Case {
        float clock;
        double timeOutAt;  // from the start of the turn
    };
    for (const Case c : {Case{20, 20}, Case{5, 11}, Case{15, 15}}) {
        SCOPED_TRACE(c.clock);
        Game g = Game::dealt({{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 5}, {O, 6}, {O, 7}, {C, 10}, {C, 11}, {C, 12}},
                             {SeatKind::Local, SeatKind::Computer}, c.clock);
        g.events.clear();
        // The turn started with the deal, 0.5 s before the cards landed.
        g.advance(c.timeOutAt - 0.5 - 0.05);
        EXPECT_TRUE(g.ofKind(EventKind::TimeOut).empty());
        // With a clock of 20 the turn stands at 19.95 s before this step and at 20.05 after it, so
        // the time-out must fall in between.
        g.advance(0.1);
        const auto timeOuts = g.ofKind(EventKind::TimeOut);
        ASSERT_EQ(timeOuts.size(), 1u);
        EXPECT_EQ(timeOuts[0].count, 0) << "offline the time-outs are not counted";
        const auto played = g.ofKind(EventKind::Played);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].card, (Card{O, 5}));
        EXPECT_EQ(played[0].source, PlaySource::TimeOut);
    }
}

TEST(MatchTurnClock, WithoutALimitTheTurnWaits) {
    MatchSetup setup;
    setup.seats = {SeatKind::Local, SeatKind::Computer};
    // With the dealer in seat 1 the first turn is seat 0's, the local one, as the last checks
    // need.
    setup.dealer = 1;
    setup.turnSeconds = std::nullopt;
    std::vector<Event> events;
    Match m = Match::start(setup, fixedDraws(), events);
    m.advance(600, events);
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const Event& e) { return e.kind == EventKind::TimeOut; }));
    EXPECT_TRUE(m.localSeatMayMove());
    // An empty value means there is no moment to advance to, so the match goes on with a play and
    // not with time.
    EXPECT_FALSE(m.nextDue().has_value()) << "nothing is due while the player thinks";
}

// Seat 0 is never played by the test, so its cards go by time-out. Of the 40 cards 4 start on the
// table and 36 are dealt to two seats, which gives the 18 time-outs expected offline.
TEST(MatchTurnClock, OfflineTimeOutsNeverEndTheMatchButTheSixthOnlineLosesIt) {
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        Game g = Game::dealt({{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 5}, {O, 6}, {O, 7}, {C, 10}, {C, 11}, {C, 12}},
                             {SeatKind::Local, SeatKind::Remote}, 15, online);
        // The limit stops the loop if the match does not end: 18 turns of 15 s take 270 s, which
        // leaves ample room for the pauses between them.
        while (!g.match.finished() && g.match.now() < 1000) {
            const auto plays = g.match.legalPlays(1);
            if (g.match.currentSeat() == 1 && !plays.empty()) g.play(1, plays.front());
            else if (!g.step()) break;
        }
        ASSERT_TRUE(g.match.finished());
        const auto timeOuts = g.ofKind(EventKind::TimeOut);
        const auto played = g.ofKind(EventKind::Played);
        const auto onTime = std::count_if(played.begin(), played.end(),
                                          [](const Event& e) { return e.source == PlaySource::TimeOut; });
        if (online) {
            ASSERT_EQ(timeOuts.size(), 6u);
            for (int i = 0; i < 6; ++i) EXPECT_EQ(timeOuts[i].count, i + 1);
            // Five time-outs play the three cards of the first hand and two of the second. The
            // sixth ends the match before its card goes, so seat 0 still holds one.
            EXPECT_EQ(onTime, 5) << "the sixth time-out plays nothing";
            EXPECT_EQ(g.match.resultKey(), "slYouLose");
            EXPECT_FALSE(g.match.seat(0).hand.empty());
        } else {
            EXPECT_EQ(timeOuts.size(), 18u);
            EXPECT_EQ(onTime, 18) << "every card of seat 0 was played on time-out";
            EXPECT_EQ(g.ofKind(EventKind::Sweep).size(), 1u) << "the match ran to its end";
        }
    }
}

TEST(MatchLastHandSweep, GivesTheTableToTheLastCapturer) {
    Game g = Game::dealt({{B, 1}, {B, 2}, {B, 3}, {B, 4}, {O, 5}, {O, 6}, {O, 7}, {C, 10}, {C, 11}, {C, 12}});
    ASSERT_TRUE(g.playFirstCardsUntil(EventKind::Result));
    const auto sweeps = g.ofKind(EventKind::Sweep);
    ASSERT_EQ(sweeps.size(), 1u);
    const Event result = g.ofKind(EventKind::Result).front();
    int total = 0;
    for (int seat = 0; seat < 2; ++seat) {
        // A seat's points list its awards one by one, so the final result must be their sum.
        EXPECT_EQ(result.seats[seat], sum(g.match.seat(seat).points));
        total += static_cast<int>(g.match.seat(seat).won.size());
    }
    // The pack has 40 cards and the table has been swept, so a card lost on the way to the won
    // piles shows up here.
    EXPECT_EQ(total, 40);
    for (const auto& slot : g.match.table()) EXPECT_FALSE(slot.has_value());
    // Searching from the back finds the latest play that captured. Its seat gets the sweep, even
    // if the other seat laid the last card.
    const auto last = std::find_if(g.events.rbegin(), g.events.rend(), [](const Event& e) {
        return e.kind == EventKind::Played && e.captures;
    });
    ASSERT_NE(last, g.events.rend());
    EXPECT_EQ(sweeps[0].seat, last->seat);
    const auto award = std::find_if(g.events.rbegin(), g.events.rend(),
                                    [](const Event& e) { return e.kind == EventKind::Award && e.reason == "sweep"; });
    // The sweep pays one point for each card left over, 3 for three cards. The sweep event itself
    // comes with an empty table too, with a count of 0.
    if (sweeps[0].count > 0) {
        ASSERT_NE(award, g.events.rend());
        EXPECT_EQ(award->points, sweeps[0].count);
    } else {
        EXPECT_EQ(award, g.events.rend()) << "an empty table gives no award";
    }
}

}  // namespace
}  // namespace ronda::rules::test
