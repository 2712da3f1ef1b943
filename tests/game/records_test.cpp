/*
 * These tests cover the small records behind the table: the mapping between suits and card names,
 * the layout of a suit's ten cards in cells, and the starting state of a card and a seat. The card
 * test also follows sprite reference counts, since a card record shares ownership of its sprites.
 */
#include "engine/ref.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardSprite.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(CardNames, SuitIndicesFollowTheWireOrderNotThePackOrder) {
    // Names must match exactly, including case and the final 1; anything else gives 0, the same
    // index as "bastos1".
    const std::pair<std::string, int> names[] = {
        {"bastos1", 0}, {"oros1", 1}, {"espadas1", 2}, {"copas1", 3}, {"", 0}, {"bastos", 0}, {"Oros1", 0},
    };
    for (const auto& [name, index] : names) EXPECT_EQ(ZMFunctions::cardnature(name), index) << name;

    // Indices outside 0 to 3 fall back to "bastos1", so turning an index into a name and back does
    // not always return it.
    const std::pair<int, std::string> indices[] = {
        {0, "bastos1"}, {1, "oros1"}, {2, "espadas1"}, {3, "copas1"}, {4, "bastos1"}, {7, "bastos1"}, {-1, "bastos1"},
    };
    for (const auto& [index, name] : indices) EXPECT_EQ(ZMFunctions::cardnaturerevers(index), name) << index;
}

TEST(CardNames, SuitCellsTopRowThenBottomRow) {
    struct Case {
        int n, code, column, row;
    };
    // Five cells make a row, so `n` = 7 lands in column 2 of row 1. Codes jump from 7 to 10, which
    // is why that cell holds code 10.
    const Case cases[] = {
        {0, 1, 0, 0}, {4, 5, 4, 0}, {5, 6, 0, 1}, {6, 7, 1, 1}, {7, 10, 2, 1}, {9, 12, 4, 1},
    };
    for (const Case& c : cases) {
        const ZMFunctions::SuitCell cell = ZMFunctions::suitCell(c.n);
        EXPECT_EQ(cell.code, c.code) << c.n;
        EXPECT_EQ(cell.column, c.column) << c.n;
        EXPECT_EQ(cell.row, c.row) << c.n;
    }
}

TEST(CardRecord, StartsUnplayedAndKeepsItsSpritesAlive) {
    ZMCardBean card("copas1", 11);
    EXPECT_EQ(card.getFileName(), "copas1");
    EXPECT_EQ(card.getCode(), 11);
    EXPECT_FALSE(card.isMatched());
    EXPECT_FALSE(card.isPlied());
    EXPECT_FALSE(card.isActif());
    EXPECT_FALSE(card.isInTable());
    EXPECT_FALSE(card.isOnMove());
    EXPECT_EQ(card.getAnimatedSprite(), nullptr);

    // A sprite that is on no stage lives on through the record after the frame's pool drains.
    ZMCardSprite* face = ZMCardSprite::create();
    card.setAnimatedSpriteHidden(face);
    card.setAnimatedSprite(face);
    engine::AutoreleasePool::instance().drain();
    // The pool has given up its own reference, leaving one for each of the two sprite slots.
    // Clearing one slot releases just that one, and the sprite stays valid through the other.
    EXPECT_EQ(face->referenceCount(), 2u);
    card.setAnimatedSprite(nullptr);
    EXPECT_EQ(face->referenceCount(), 1u);
}

TEST(SeatRecord, FreshSeat) {
    ZMPlayerBean seat('o', 'r', 10, 20);
    EXPECT_EQ(seat.getPlayerType(), 'o');
    EXPECT_EQ(seat.getZmposition(), 'r');
    EXPECT_FLOAT_EQ(seat.getpX(), 10);
    EXPECT_FLOAT_EQ(seat.getpY(), 20);
    EXPECT_EQ(seat.getLast(), -1);
    EXPECT_EQ(seat.getLast9a3a(), -1);
    EXPECT_TRUE(seat.isActif());
    EXPECT_FALSE(seat.isMayMove());
    EXPECT_EQ(seat.getScore(), 0);
    EXPECT_EQ(seat.getTimeOver(), 0);
    EXPECT_TRUE(seat.getPoints().empty());
    EXPECT_TRUE(seat.getCards().empty());
    EXPECT_EQ(seat.getLastCardContainer(), nullptr);
    EXPECT_EQ(seat.getAvatar(), nullptr);
    EXPECT_EQ(seat.gettScore(), nullptr);

    seat.plusTimeOver();
    seat.plusTimeOver();
    EXPECT_EQ(seat.getTimeOver(), 2);
}

}  // namespace
