#pragma once
// The local seat played as a computer seat would: whether it may move now, and the card of
// its hand the computer player's rule picks for it. Main thread only.

class ZMCardBean;

namespace ronda::sim {

// Seat 0 has the turn, may move and holds cards.
bool localSeatMayMove();
// The card the computer player's rule plays from the local hand now; null when it passes
// (an answer window it cannot or will not answer) or the local seat may not move. Each call
// that reaches the rule's random fallback draws once from the C library generator.
ZMCardBean* localSeatChoice();

}  // namespace ronda::sim
