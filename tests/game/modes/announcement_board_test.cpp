// The announcement board of a deferred ronda at a launched table, with the package's board and
// font: its title and its line apart from each other and both on the board, in the player's
// language (run with LC_ALL=ar or fr for the others).
#include "engine/label.h"
#include "game/modes/launched_game.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"
#include "rules/match.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace modes_test {
namespace {

class AnnouncementBoard : public LaunchedGame {};

// The match's table as it lies, and a stock of the next hand only: a ronda of 4 for seat 0,
// a ronda of 11 for seat 1, each with a card of another rank.
ronda::rules::Match::Position twoRondas(const ronda::rules::Match& playing) {
    ronda::rules::Match::Position position;
    position.table = playing.table();
    position.hands.resize(2);
    position.dealer = 1;
    for (const auto [rank, count] : {std::pair{4, 2}, {1, 1}, {11, 2}, {2, 1}}) {
        int taken = 0;
        for (int suit = 0; suit < 4 && taken < count; ++suit) {
            const ronda::rules::Card card{suit, rank};
            if (std::find(position.table.begin(), position.table.end(), std::optional(card)) != position.table.end())
                continue;
            position.stock.push_back(card);
            ++taken;
        }
    }
    return position;
}

engine::Rect boxOf(const engine::Label& label) {
    const engine::Size size = label.getContentSize();
    const float w = size.width * label.getScaleX(), h = size.height * label.getScaleY();
    const engine::Vec2 anchor = label.getAnchorPoint();
    return {label.getPositionX() - w * anchor.x, label.getPositionY() - h * anchor.y, w, h};
}

TEST_F(AnnouncementBoard, TitleAndLineStayApartAndOnTheBoard) {
    storeBalance(200);
    useList({computerEntry(2, 50, 100)});
    ZMSceneMenu* menu = launch(11);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(chooseSelectedEntry(*menu), nullptr);
    harness->advance(2);
    ZMShared& s = *ZMShared::getInstance();
    s.players[1]->setPname("Naima");
    // A last hand of two rondas, seat 1's the higher, played out: its payment is announced
    // before the next hand.
    ZMFunctions::getInstance()->arrangeCoreMatch({}, twoRondas(*ZMFunctions::getInstance()->coreMatch()));
    ASSERT_TRUE(harness->advanceUntil([&] { return s.announcementBoard->getChildrenCount() == 2; }, 60, 0));

    engine::Sprite* board = s.announcementBoard.get();
    ASSERT_EQ(board->getChildrenCount(), 2u);
    const auto* title = dynamic_cast<engine::Label*>(board->getChildren()[0]);
    const auto* line = dynamic_cast<engine::Label*>(board->getChildren()[1]);
    ASSERT_TRUE(title && line);
    const engine::Rect titleBox = boxOf(*title), lineBox = boxOf(*line);
    const engine::Size size = board->getContentSize();
    EXPECT_LE(lineBox.maxY(), titleBox.minY() + 0.01f) << "the line below the title";
    for (const engine::Rect& box : {titleBox, lineBox}) {
        EXPECT_GE(box.minY(), -0.01f);
        EXPECT_LE(box.maxY(), size.height + 0.01f);
        EXPECT_GT(box.size.height, 0);
    }
}

}  // namespace
}  // namespace modes_test
