// The announcement board of a deferred ronda at a launched table, with the package's board and
// font: its title and its line apart from each other and both on the board, in the player's
// language (run with LC_ALL=ar or fr for the others).
#include "engine/label.h"
#include "game/modes/launched_game.h"
#include "table/ZMFunctions.h"
#include "base/ZMGameBean.h"
#include "base/ZMPlayerBean.h"

namespace modes_test {
namespace {

class AnnouncementBoard : public LaunchedGame {};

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
    s.gameBean->setPlayers({s.players[1]});
    s.gameBean->setScore(2);
    s.gameBean->setScoreType("ZELMAR_RONDA_KBIRA");
    ASSERT_TRUE(ZMFunctions::getInstance()->processRTBeforeDispatch(false, "none"));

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
