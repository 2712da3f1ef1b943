#pragma once
// Where the hands and the ten table slots lie, computed from the visible size and the size
// of one card once the card sheet has been measured.

#include "engine/types.h"

#include <array>

namespace ronda::app {

// The position of the first card of each side's hand.
struct HandPositions {
    float bottomHandX = 0, bottomHandY = 0;
    float topHandX = 0, topHandY = 0;
    float leftHandX = 0, sideHandY = 0;
    float rightHandX = 0, rightHandY = 0;
    float handStepX = 0, handStepY = 0;
};

// The table: five columns of slots on two rows, between the top hand and the bottom hand.
struct TableGrid {
    int tableWidth = 0;  // the five columns with their gaps, truncated
    int tableLeft = 0;   // x of the centre of the first column, truncated
    std::array<float, 5> columnX{};
    std::array<float, 2> rowY{};  // upper row, then lower row
};

// Opponents' cards are drawn at 0.7 of the local player's size.
inline constexpr float kOpponentCardScale = 0.7f;

HandPositions handPositions(engine::Size visible, engine::Size card);
// The rows hang below the top hand, so they take its y.
TableGrid tableGrid(float visibleWidth, engine::Size card, float topHandY);

}  // namespace ronda::app
