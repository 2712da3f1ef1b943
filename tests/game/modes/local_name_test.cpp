// The local player's own name at their seat: shown above their picture, clear of their hand
// and inside the screen, with 2, 3 and 4 seats at 4:3, 3:2 and 16:9.

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/modes/launched_game.h"
#include "base/ZMPlayerBean.h"

namespace modes_test {
namespace {

struct NameCase {
    engine::Size frame;
    int seats;
};
std::ostream& operator<<(std::ostream& out, const NameCase& c) {
    return out << c.frame.width << "x" << c.frame.height << ", " << c.seats << " seats";
}

class LocalName : public LaunchedGame, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LocalName, ShowsAboveThePictureClearOfTheHandAndInsideTheScreen) {
    engine::Director::getInstance()->setFrameSize(GetParam().frame);
    useList({computerEntry(GetParam().seats, 0, 10)});
    ZMSceneMenu* menu = launch(4);
    ASSERT_NE(menu, nullptr);
    // A long name is the hard case.
    ZMShared::getInstance()->myPlayerName = "Abderrahmane";
    ASSERT_NE(chooseSelectedEntry(*menu), nullptr);
    harness->advance(3);  // dealt

    const ZMShared& s = *ZMShared::getInstance();
    ZMPlayerBean* me = s.myPlayer;
    ASSERT_NE(me, nullptr);
    const engine::Label* name = me->getPlname();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), me->getPname());
    EXPECT_TRUE(name->isVisible());
    ASSERT_NE(name->getParent(), nullptr);

    const engine::Rect box = name->getBoundingBox();
    EXPECT_GE(box.minX(), 0);
    EXPECT_LE(box.maxX(), s.visibleWidth);
    EXPECT_LE(box.maxY(), s.visibleHeight);
    EXPECT_GE(box.minY(), me->getAvatar()->getBoundingBox().maxY()) << "above the picture";
    for (const ZMCardBean* card : me->getCards()) {
        const engine::Rect cardBox = card->getAnimatedSprite()->getBoundingBox();
        EXPECT_TRUE(box.minX() >= cardBox.maxX() || box.maxX() <= cardBox.minX() || box.minY() >= cardBox.maxY())
            << "clear of the hand";
    }
}

INSTANTIATE_TEST_SUITE_P(SeatsAndShapes, LocalName,
                         // 320 pixels high keeps the image set the launch prepares.
                         ::testing::Values(NameCase{{427, 320}, 2}, NameCase{{427, 320}, 3}, NameCase{{427, 320}, 4},
                                           NameCase{{480, 320}, 2}, NameCase{{480, 320}, 4},
                                           NameCase{{569, 320}, 3}, NameCase{{569, 320}, 4}));

}  // namespace
}  // namespace modes_test
