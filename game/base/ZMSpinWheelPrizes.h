#pragma once
// The spin wheel's prizes. The asset generator reads this file to paint the wheel image, so
// the picture and the paid prize cannot disagree: keep both constants in this plain form.
//
// Segment k is the one under the pin after a clockwise turn of k x 22.5 degrees from rest.

#include <array>

inline constexpr int SPIN_SEGMENT_COUNT = 16;
// Segment 0 pays this fixed amount; it is not part of the table.
inline constexpr int SPIN_PRIZE_SEGMENT_ZERO = 50;
// Prizes of segments 1 to 15.
inline constexpr std::array<int, 15> SPIN_PRIZES = {200, 100, 300, 50, 400, 100, 500, 50, 1000, 100, 350, 50, 450, 100, 150};

// The prize of segment k (taken modulo the segment count).
constexpr int spinPrizeForSegment(int k) {
    const int segment = ((k % SPIN_SEGMENT_COUNT) + SPIN_SEGMENT_COUNT) % SPIN_SEGMENT_COUNT;
    return segment == 0 ? SPIN_PRIZE_SEGMENT_ZERO : SPIN_PRIZES[segment - 1];
}
