#include "rules/decisions/darba.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/decisions/answer_window.h"
#include "rules/decisions/capture_points.h"

namespace ronda::rules {
namespace {

TEST(IsDarba, OnlyThePreviousSeatsLastLaidCardCounts) {
    using Laid = std::vector<std::optional<int>>;
    const struct {
        const char* name;
        Laid laid;
        int seat;
        int rank;
        bool darba;
    } cases[] = {
        {"the previous seat laid that rank", {std::nullopt, 5, std::nullopt, std::nullopt}, 2, 5, true},
        {"the previous seat laid another rank", {std::nullopt, 4, std::nullopt, std::nullopt}, 2, 5, false},
        {"an earlier seat laid that rank", {5, std::nullopt, std::nullopt, std::nullopt}, 2, 5, false},
        {"the next seat laid that rank", {std::nullopt, std::nullopt, std::nullopt, 5}, 2, 5, false},
        {"seat 0 takes from the last seat", {std::nullopt, std::nullopt, 11}, 0, 11, true},
        {"two seats: each is the other's previous seat", {std::nullopt, 3}, 0, 3, true},
        {"nothing laid (a capture cleared it)", {std::nullopt, std::nullopt}, 1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isDarba(c.seat, c.rank, c.laid), c.darba);
    }
}

TEST(CapturePoints, CaptureAwardAndWindowBonus) {
    EXPECT_EQ(captureAward(false), 2);
    EXPECT_EQ(captureAward(true), 1);
    const struct {
        bool darba;
        int answers;
        std::optional<int> bonus;
    } cases[] = {
        {false, 0, std::nullopt}, {true, 0, 1}, {false, 1, 4}, {true, 1, 4}, {false, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "darba " << c.darba << " answers " << c.answers);
        EXPECT_EQ(windowBonus(c.darba, c.answers), c.bonus);
    }
}

TEST(AnswerWindow, DarbaOfAFiveAnsweredWithAFiveAtFourSeats) {
    // Seat 1 lays a 5, seat 2 takes it with a 5.
    const AnswerWindow afterDarba = windowAfterDarba(2, 5, 4);
    EXPECT_EQ(afterDarba, (AnswerWindow{5, 2, 3, 0, 3}));
    EXPECT_TRUE(isAnswer(afterDarba, 5));
    EXPECT_FALSE(isAnswer(afterDarba, 6));

    // Seat 3 answers: it holds the capture with 3 + 1 + 4 pending; seat 0 may answer next.
    const AnswerWindow afterFirst = windowAfterAnswer(afterDarba, 4);
    EXPECT_EQ(afterFirst, (AnswerWindow{5, 3, 0, 1, 8}));

    // Seat 0 answers with the last 5: + 1 + 5.
    const AnswerWindow afterSecond = windowAfterAnswer(afterFirst, 4);
    EXPECT_EQ(afterSecond, (AnswerWindow{5, 0, 1, 2, 14}));
}

TEST(AnswerWindow, TwoSeatChainComesBackToTheDarbaPlayer) {
    // Seat 0 lays a 5, seat 1 takes it: seat 0 may answer.
    const AnswerWindow afterDarba = windowAfterDarba(1, 5, 2);
    EXPECT_EQ(afterDarba.answerSeat, 0);
    const AnswerWindow afterFirst = windowAfterAnswer(afterDarba, 2);
    EXPECT_EQ(afterFirst.holder, 0);
    EXPECT_EQ(afterFirst.answerSeat, 1);  // the darba player answers the answer
    const AnswerWindow afterSecond = windowAfterAnswer(afterFirst, 2);
    EXPECT_EQ(afterSecond.holder, 1);
    EXPECT_EQ(afterSecond.answerSeat, 0);
    EXPECT_EQ(afterSecond.pending, 14);
}

TEST(AnswerWindow, SeatToPlayWhenTheChainGoesOn) {
    const struct {
        const char* name;
        AnswerWindow window;
        bool answerSeatHoldsCards;
        int seatCount;
        int seat;
    } cases[] = {
        {"window ran out: back to the holder", windowAfterDarba(2, 5, 4), true, 4, 2},
        {"window ran out at the wrap: back to the last seat", windowAfterDarba(3, 5, 4), true, 4, 3},
        {"no window for an empty hand: the turn stays with the next seat", windowAfterDarba(2, 5, 3), false, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seatAfterWindow(c.window, c.answerSeatHoldsCards, c.seatCount), c.seat);
    }
}

}  // namespace
}  // namespace ronda::rules
