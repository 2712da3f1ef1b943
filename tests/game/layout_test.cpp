/*
 * Checks the table geometry computed from the screen size and the card size: handPositions places
 * the four hands, and tableGrid places the five columns and two rows of cards. Both are called
 * with plain numbers, so no scene or window is needed.
 */
#include "base/TableLayout.h"

#include <gtest/gtest.h>

namespace {

using ronda::app::handPositions;
using ronda::app::tableGrid;

TEST(TableLayout, HandsOfTheStandardCardOnTheDesignScreen) {
    // Half a card gives several of these: 81 / 2 = 40.5 for the bottom hand's height and 51 / 2 =
    // 25.5 for both steps. The right hand mirrors the left one.
    const auto p = handPositions({480, 320}, {51, 81});
    EXPECT_FLOAT_EQ(p.bottomHandX, 179);
    EXPECT_FLOAT_EQ(p.bottomHandY, 40.5f);
    EXPECT_FLOAT_EQ(p.topHandX, 194.3f);
    EXPECT_FLOAT_EQ(p.topHandY, 288.65f);
    EXPECT_FLOAT_EQ(p.leftHandX, 31.35f);
    EXPECT_FLOAT_EQ(p.sideHandY, 114.3f);
    EXPECT_FLOAT_EQ(p.rightHandX, 480 - 31.35f);
    EXPECT_FLOAT_EQ(p.rightHandY, p.sideHandY);
    EXPECT_FLOAT_EQ(p.handStepX, 25.5f);
    EXPECT_FLOAT_EQ(p.handStepY, 25.5f);
}

TEST(TableLayout, GridColumnsAndRows) {
    // Five cards and four gaps of 5 make 5 * 51 + 20 = 275. The left is the centre of the first
    // card: (480 - 275) / 2 + 25.5 = 128, and the next column is 51 + 5 = 56 further on.
    const auto g = tableGrid(480, {51, 81}, 288.65f);
    EXPECT_EQ(g.tableWidth, 275);
    EXPECT_EQ(g.tableLeft, 128);
    const float columns[] = {128, 184, 240, 296, 352};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(g.columnX[k], columns[k]) << k;
    EXPECT_NEAR(g.rowY[0], 214.8f, 1e-3);
    EXPECT_NEAR(g.rowY[1], 128.8f, 1e-3);
}

struct TruncationCase {
    float visibleWidth;
    float cardWidth;
    int tableWidth;
    int tableLeft;
};

TEST(TableLayout, WidthAndLeftAreTruncated) {
    const TruncationCase cases[] = {
        {569, 100, 520, 74},     // left 74.5
        {480, 50.5f, 272, 129},  // width 272.5, left (480 - 272) / 2 + 25.25
        {426.67f, 51, 275, 101}, // a 4:3 view: left 101.335
    };
    for (const TruncationCase& c : cases) {
        const auto g = tableGrid(c.visibleWidth, {c.cardWidth, 80}, 300);
        EXPECT_EQ(g.tableWidth, c.tableWidth) << c.visibleWidth << " " << c.cardWidth;
        EXPECT_EQ(g.tableLeft, c.tableLeft) << c.visibleWidth << " " << c.cardWidth;
        // The columns start from the truncated left.
        EXPECT_FLOAT_EQ(g.columnX[1], c.tableLeft + c.cardWidth + 5);
    }
}

}  // namespace
