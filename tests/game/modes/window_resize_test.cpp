// The window resized to 800 x 600, 1280 x 800 and 1920 x 1080 pixels: a table keeps its layout,
// scaled to fit and centred, until it closes; the menu then lays itself out for the new shape
// with nothing cut off or off-centre.

#include "engine/director.h"
#include "game/modes/launched_game.h"
#include "table/ZMFunctions.h"

#include <algorithm>
#include <cmath>

namespace modes_test {
namespace {

// Runs one scenario per window size: it launches the menu, opens the selected table, resizes the
// frame while that table runs, then goes back to the menu and measures it. The order matters,
// since the table's layout is read before the resize and every table check compares against that
// saved copy. The menu half works from the director's window size as it stands after the table has
// closed. Boxes are compared in world points, so nested nodes and the screen share one coordinate
// space.
class WindowResize : public LaunchedGame, public ::testing::WithParamInterface<engine::Size> {
protected:
    void TearDown() override {
        // The director is a single shared instance, so the layout set for one window size is
        // released before the next size runs.
        engine::Director::getInstance()->releaseLayout();
        LaunchedGame::TearDown();
    }

    // The node's box in world points.
    static engine::Rect worldBox(const engine::Node& node) {
        const engine::Size size = node.getContentSize();
        const engine::Vec2 a = node.convertToWorldSpace({0, 0});
        const engine::Vec2 b = node.convertToWorldSpace({size.width, size.height});
        // A flipped node maps its (0,0) corner beyond the opposite one, so the smaller coordinates
        // become the origin: corners (50,20) and (10,60) give origin (10,20) and size 40 x 40. Two
        // corners bound the node only when it is unrotated or turned by quarter turns.
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    static bool inside(const engine::Rect& outer, const engine::Rect& inner) {
        // Absorbs float rounding in the transforms: an edge at -0.005 still counts as inside a
        // screen that starts at 0.
        constexpr float kSlack = 0.01f;
        return inner.minX() >= outer.minX() - kSlack && inner.minY() >= outer.minY() - kSlack &&
               inner.maxX() <= outer.maxX() + kSlack && inner.maxY() <= outer.maxY() + kSlack;
    }
};

TEST_P(WindowResize, ATableKeepsItsLayoutAndTheMenuFollowsTheNewShape) {
    const engine::Size frame = GetParam();
    engine::Director& director = *engine::Director::getInstance();
    useList({computerEntry(2, 0, 10), computerEntry(3, 0, 10), computerEntry(4, 0, 10)});
    ZMSceneMenu* menu = launch(5);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(chooseSelectedEntry(*menu), nullptr);
    const engine::Size tableLayout = director.getWinSize();
    ZMShared& s = *ZMShared::getInstance();

    director.setFrameSize(frame);
    harness->advance(1);
    ASSERT_NE(runningTable(), nullptr);
    EXPECT_EQ(director.getWinSize(), tableLayout) << "the table keeps its layout";
    EXPECT_EQ(s.visibleWidth, tableLayout.width);
    const float scale = director.getPixelsPerPoint();
    // The smaller ratio lets both sides fit. A 480 x 320 layout, for example, in an 800 x 600
    // frame gives min(1.667, 1.875) = 1.667, which fills the width and leaves about 67 pixels of
    // height spare.
    EXPECT_FLOAT_EQ(scale, std::min(frame.width / tableLayout.width, frame.height / tableLayout.height));
    const engine::Vec2 centre = director.convertFrameToWorld({frame.width / 2, frame.height / 2});
    EXPECT_NEAR(centre.x, tableLayout.width / 2, 0.01f) << "centred";
    EXPECT_NEAR(centre.y, tableLayout.height / 2, 0.01f);
    // The whole layout lies inside the frame.
    EXPECT_LE(tableLayout.width * scale, frame.width + 0.01f);
    EXPECT_LE(tableLayout.height * scale, frame.height + 0.01f);

    ZMFunctions::getInstance()->backMenu();
    harness->advance(1);
    ZMSceneMenu* shown = runningMenu();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, menu) << "the menu was laid out again";
    const engine::Size win = director.getWinSize();
    // The menu keeps a height of 320 points and takes its width from the frame's shape: 800 x 600
    // gives 426.67, 1280 x 800 gives 512 and 1920 x 1080 gives 568.89.
    EXPECT_NEAR(win.width, frame.width / frame.height * 320, 0.01f) << "the new shape, no bars";
    EXPECT_NEAR(director.getFrameOffset().x, 0, 0.01f);
    EXPECT_NEAR(director.getFrameOffset().y, 0, 0.01f);
    EXPECT_FLOAT_EQ(s.visibleWidth, win.width);

    const engine::Rect screen(0, 0, win.width, win.height);
    const engine::Node* settings = shown->getContentLayer()->getChildByTag(ZMSceneMenu::kSettingsButtonTag);
    ASSERT_NE(settings, nullptr);
    const engine::Rect box = worldBox(*settings);
    EXPECT_TRUE(inside(screen, box)) << "the settings button at " << box.origin.x << "," << box.origin.y;
    const engine::Rect selected = worldBox(*shown->getEntryButtons()[shown->getCurrentEntry()]);
    EXPECT_NEAR((selected.minX() + selected.maxX()) / 2, win.width / 2, 1) << "the selected entry in the middle";
    EXPECT_TRUE(inside(screen, selected));
}

INSTANTIATE_TEST_SUITE_P(ThreeWindowSizes, WindowResize,
                         ::testing::Values(engine::Size{800, 600}, engine::Size{1280, 800}, engine::Size{1920, 1080}));

}  // namespace
}  // namespace modes_test
