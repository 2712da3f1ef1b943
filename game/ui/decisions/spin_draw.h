#pragma once
// One turn of the spin wheel, decided before it turns: from two draws of the C library
// generator, how far and how long the wheel turns, the segment that comes to rest under the
// pin, and its prize.

namespace ronda::ui {

struct SpinDraw {
    int step = 1;            // a: segments past a whole turn in each repetition, 1..16
    int turns = 3;           // repetitions of the rotation, 3..7
    int segment = 0;         // k = (turns x a) mod 16
    int prize = 0;           // the coins segment k pays
    float repeatSeconds = 0; // length of one repetition
    float degreesPerRepeat() const { return step * 22.5f + 360.0f; }
};

// The turn for the raw draws: u is taken modulo 16 and v modulo 5.
SpinDraw spinDraw(int u, int v);
// The turn for the next two values of the C library generator (u first).
SpinDraw drawSpin();

}  // namespace ronda::ui
