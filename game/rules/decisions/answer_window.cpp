/*
 * Works out an answer chain as plain values, with no state kept between calls. A darba opens with
 * 2 + 1 = 3 points pending, the first answer makes 3 + 1 + 4 = 8 and the second 8 + 1 + 5 = 14.
 */
#include "rules/decisions/answer_window.h"

#include "rules/decisions/capture_points.h"
#include "rules/decisions/seat_order.h"

namespace ronda::rules {

AnswerWindow windowAfterDarba(int seat, int rank, int seatCount) {
    return AnswerWindow{rank, seat, nextSeat(seat, seatCount), 0,
                        captureAward(false) + windowBonus(true, 0).value_or(0)};
}

AnswerWindow windowAfterAnswer(const AnswerWindow& window, int seatCount) {
    // The copy carries the rank over; seats are read from the old window, whose answer seat
    // becomes the holder.
    AnswerWindow next = window;
    next.answers = window.answers + 1;
    next.pending = window.pending + captureAward(true) + windowBonus(false, next.answers).value_or(0);
    next.holder = window.answerSeat;
    next.answerSeat = nextSeat(window.answerSeat, seatCount);
    return next;
}

bool isAnswer(const AnswerWindow& window, int rank) { return rank == window.rank; }

int seatAfterWindow(const AnswerWindow& window, bool answerSeatHoldsCards, int seatCount) {
    return answerSeatHoldsCards ? previousSeat(window.answerSeat, seatCount) : window.answerSeat;
}

}  // namespace ronda::rules
