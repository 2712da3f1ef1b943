/*
 * Turns two integers into a complete wheel turn: drawSpin takes them from the generator, and
 * spinDraw derives everything else from them without further chance.
 */
#include "ui/decisions/spin_draw.h"

#include "base/ZMSpinWheelPrizes.h"
#include "base/ZMRandom.h"

namespace ronda::ui {

SpinDraw spinDraw(int u, int v) {
    SpinDraw draw;
    // Adding 16 keeps negative input in range: -1 gives 15 + 1 = 16.
    draw.step = ((u % 16) + 16) % 16 + 1;
    draw.turns = ((v % 5) + 5) % 5 + 3;
    draw.segment = (draw.turns * draw.step) % SPIN_SEGMENT_COUNT;
    draw.prize = spinPrizeForSegment(draw.segment);
    draw.repeatSeconds = draw.turns > 3 ? 2.0f : 1.5f;
    return draw;
}

SpinDraw drawSpin() {
    const int u = ZMRandom::cRand() % 16;
    const int v = ZMRandom::cRand() % 5;
    return spinDraw(u, v);
}

}  // namespace ronda::ui
