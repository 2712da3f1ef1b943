#pragma once

namespace ronda::rules {

// Turn order is seat order: seat i is followed by seat i + 1, and the last seat by seat 0.
int nextSeat(int seat, int seatCount);
int previousSeat(int seat, int seatCount);

}  // namespace ronda::rules
