#pragma once

namespace ronda::rules {

// The capture chain held open after a darba or an answer: the seat after the holder may
// take it over with another card of the same rank.
struct AnswerWindow {
    int rank = 0;        // an answer must be a card of this rank
    int holder = 0;      // the seat whose card holds the capture
    int answerSeat = 0;  // the seat that may answer (the seat to play while the window is open)
    int answers = 0;     // answers made in the chain so far: 0, 1 or 2
    int pending = 0;     // points the chain has gathered so far, credited to whoever ends it
    friend bool operator==(const AnswerWindow&, const AnswerWindow&) = default;
};

// The window a darba of `seat` with a card of `rank` opens: capture 2 + darba 1 pending.
AnswerWindow windowAfterDarba(int seat, int rank, int seatCount);

// The window after the answer seat has answered: it takes the capture over with everything
// pending (+1 for its capture, +4 for the first answer, +5 for the second) and the seat after
// it may answer in turn. A rank has four cards, so at most two answers can follow a darba.
AnswerWindow windowAfterAnswer(const AnswerWindow& window, int seatCount);

bool isAnswer(const AnswerWindow& window, int rank);

// The seat to play once the holder's chain goes on. When the answer seat holds no card no
// window runs and the turn stays with that seat; when the window runs out unanswered the
// turn goes back to the seat before it, the holder.
int seatAfterWindow(const AnswerWindow& window, bool answerSeatHoldsCards, int seatCount);

}  // namespace ronda::rules
