/*
 * Computes hand and slot positions from sizes alone, keeping no state. The y axis grows upwards
 * and positions are card centres. handPositions() comes first, since tableGrid() needs its
 * topHandY.
 */
#include "base/TableLayout.h"

namespace ronda::app {

// With 480 points across and a card 60 wide, the bottom hand spans 200, starts at 140 and has its
// first centre at 170.
HandPositions handPositions(engine::Size visible, engine::Size card) {
    const float w = card.width, h = card.height, s = kOpponentCardScale;
    HandPositions p;
    // A hand is three cards with 10 points between them, centred on its edge.
    p.bottomHandX = visible.width * 0.5f - (w * 3 + 20) * 0.5f + w * 0.5f;
    p.bottomHandY = h * 0.5f;
    p.topHandX = visible.width * 0.5f - (w * 3 * s + 20) * 0.5f + w * s * 0.5f;
    p.topHandY = visible.height - h * 0.5f * s - 3;
    // Side cards lie turned, so their height runs across the table.
    p.leftHandX = h * s * 0.5f + 3;
    p.sideHandY = visible.height * 0.5f - (w * 3 * s + 20) * 0.5f + w * s * 0.5f;
    p.rightHandX = visible.width - p.leftHandX;
    p.rightHandY = p.sideHandY;
    p.handStepX = w * 0.5f;
    p.handStepY = w * 0.5f;
    return p;
}

TableGrid tableGrid(float visibleWidth, engine::Size card, float topHandY) {
    const float w = card.width, h = card.height;
    TableGrid g;
    g.tableWidth = static_cast<int>(w * 5 + 20);
    // For the same card the width is 5 * 60 + 20 = 320, leaving 80 on each side, so the first
    // centre is at 110 and the next at 175.
    g.tableLeft = static_cast<int>((visibleWidth - static_cast<float>(g.tableWidth)) * 0.5f + w * 0.5f);
    for (int k = 0; k < 5; ++k) g.columnX[k] = static_cast<float>(g.tableLeft) + static_cast<float>(k) * (w + 5);
    // The lower edge of the top hand; each row then leaves 5 points above it.
    const float belowTopHand = topHandY - h * 0.5f * kOpponentCardScale;
    g.rowY[0] = belowTopHand - 5 - h * 0.5f;
    g.rowY[1] = belowTopHand - 10 - h * 0.5f - h;
    return g;
}

}  // namespace ronda::app
