// Menus of image items: which item a touch selects and activates, and what items carry.

#include "widget_fixture.h"

#include "engine/actions_interval.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/sprite.h"

#include <functional>

namespace engine::test {
namespace {

using Strings = std::vector<std::string>;

// A menu at (20, 5), as the bottom row sits: item "a" (40 x 20) at (0, 0) in it, so on screen
// x 20..60, y 5..25; item "b" at (100, 0), on screen x 120..160.
class MenuTest : public WidgetTest {
protected:
    // The base set-up comes first because the scene used below has to exist.
    void SetUp() override {
        WidgetTest::SetUp();
        a = makeItem("a");
        b = makeItem("b");
        b->setPosition(100, 0);
        menu = Menu::createWithItems({a, b});
        menu->setPosition(20, 5);
        scene->addChild(menu);
    }
    MenuItemImage* makeItem(const std::string& name) {
        // The callback reads a and b through `this` when it runs, not when it is made, so it works
        // although both are still null while the first item is built. The name tells whose
        // callback ran and the rest tells which sender it was given.
        MenuItemImage* item = MenuItemImage::create("ui/normal.png", "ui/pressed.png", [this, name](Ref* sender) {
            events.push_back(name + (sender == a ? " from a" : sender == b ? " from b" : " from ?"));
        });
        // With the anchor at the corner, an item's position is its bottom left, which the
        // coordinates in these tests count on.
        item->setAnchorPoint({0, 0});
        return item;
    }

    Menu* menu = nullptr;
    MenuItemImage* a = nullptr;
    MenuItemImage* b = nullptr;
};

TEST_F(MenuTest, SitsAtItsBottomLeftCornerAndTapsCallBackWithTheSender) {
    EXPECT_EQ(menu->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_EQ(a->getContentSize(), (Size{40, 20}));
    // (40, 15) is the centre of "a" on screen, 20 + 20 and 5 + 10; (140, 15) is the centre of "b".
    harness.tap({40, 15});
    harness.tap({140, 15});
    harness.tap({90, 15});  // between the items
    EXPECT_EQ(events, (Strings{"a from a", "b from b"}));
}

// One state of the menu or item, with what a tap and a direct activate() should each do in it. The
// two differ when only the menu is switched off: taps no longer get through, but the item itself
// still calls back.
struct ItemCase {
    const char* name;
    std::function<void(Menu&, MenuItemImage&)> setUp;
    bool tapCallsBack;
    bool activateCallsBack;  // activate() called directly, as a program might
};

class MenuItemState : public MenuTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(MenuItemState, OnlyAnEnabledVisibleItemInAnEnabledVisibleMenuCallsBack) {
    const ItemCase& c = GetParam();
    c.setUp(*menu, *a);
    harness.tap({40, 15});
    EXPECT_EQ(events, c.tapCallsBack ? Strings{"a from a"} : Strings{});
    // Cleared so that the direct call is judged apart from the tap.
    events.clear();
    a->activate();
    EXPECT_EQ(events, c.activateCallsBack ? Strings{"a from a"} : Strings{});
}

const ItemCase kItemCases[] = {
    {"Plain", [](Menu&, MenuItemImage&) {}, true, true},
    {"ItemDisabled", [](Menu&, MenuItemImage& item) { item.setEnabled(false); }, false, false},
    {"ItemHidden", [](Menu&, MenuItemImage& item) { item.setVisible(false); }, false, false},
    {"ItemReEnabled",
     [](Menu&, MenuItemImage& item) {
         item.setEnabled(false);
         item.setEnabled(true);
     },
     true, true},
    {"MenuDisabled", [](Menu& menu, MenuItemImage&) { menu.setEnabled(false); }, false, true},
    {"MenuHidden", [](Menu& menu, MenuItemImage&) { menu.setVisible(false); }, false, true},
};
INSTANTIATE_TEST_SUITE_P(States, MenuItemState, ::testing::ValuesIn(kItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

// `moves` may be empty, and then the touch ends at `up` without the menu having seen it travel.
struct PathCase {
    const char* name;
    std::vector<Vec2> moves;  // after a touch down on "a"
    Vec2 up;
    Strings expected;
};

class MenuTouchPath : public MenuTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(MenuTouchPath, TheItemUnderTheTouchIsSelectedAndTheOneUnderItsEndActivated) {
    const PathCase& c = GetParam();
    harness.touchDown({40, 15});
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(a->getShownImage(), a->getSelectedImage());
    for (Vec2 point : c.moves) harness.touchMove(point);
    harness.touchUp(c.up);
    EXPECT_EQ(events, c.expected);
    // However the touch ended, no item may stay selected and "a" must show its normal image again.
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(a->getShownImage(), a->getNormalImage());
}

// Selection follows the moves, and the end activates an item only if it is the selected one. In
// OntoAnotherItem the move to (140, 15) selects "b", so "b" calls back. In the last case "a" is
// still selected when the touch ends over "b", so neither does.
const PathCase kPathCases[] = {
    {"EndInside", {{45, 20}}, {45, 20}, {"a from a"}},
    {"EndOutside", {{90, 15}}, {90, 15}, {}},
    {"OutAndBack", {{90, 15}, {40, 15}}, {40, 15}, {"a from a"}},
    {"OntoAnotherItem", {{140, 15}}, {140, 15}, {"b from b"}},
    {"EndsElsewhereWithoutAMove", {}, {140, 15}, {}},
};
INSTANTIATE_TEST_SUITE_P(Paths, MenuTouchPath, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ATouchOnNoItemPassesOnAndACancelActivatesNothing) {
    Node* behind = Node::create();
    scene->addChild(behind, -1);
    auto* listener = EventListenerTouchOneByOne::create();
    // This listener accepts a touch anywhere, so "behind" is noted for each touch that the menu
    // lets through.
    listener->onTouchBegan = [this](Touch*, Event*) {
        events.push_back("behind");
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, behind);
    harness.tap({90, 15});
    harness.tap({40, 15});  // swallowed by the menu
    harness.touchDown({40, 15});
    // The cancel takes the selection away, and the events below show no second "a from a".
    harness.touchCancel({40, 15});
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(events, (Strings{"behind", "a from a"}));
}

TEST_F(MenuTest, ImagesAreReplaceableAndItemsCarryChildrenAndActions) {
    Sprite* wide = Sprite::create("ui/wide.png");
    ASSERT_NE(wide, nullptr);
    a->setNormalImage(wide);
    a->setSelectedImage(Sprite::create("ui/wide.png"));
    EXPECT_EQ(a->getNormalImage(), wide);
    EXPECT_EQ(a->getContentSize(), (Size{60, 30})) << "sized by its normal image";
    // The item now covers x 20 to 80 and y 5 to 35. (75, 30) was outside the old 40 x 20 box, so
    // this tap also shows that the touch area grew with the image.
    harness.tap({75, 30});
    EXPECT_EQ(events, (Strings{"a from a"}));

    // A disabled image shows while disabled.
    a->setDisabledImage(Sprite::create("ui/disabled.png"));
    a->setEnabled(false);
    EXPECT_EQ(a->getShownImage(), a->getDisabledImage());
    a->setEnabled(true);

    // The caller's children are the item's only children; actions move the item.
    Label* caption = Label::createWithSystemFont("", "Arial", 8);
    // 50 is the order among the children and 10 is the tag it is looked up by below.
    a->addChild(caption, 50, 10);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(a->getChildByTag(10), caption);
    a->runAction(MoveTo::create(1, {200, 100}));
    harness.advance(1);
    EXPECT_EQ(a->getPosition(), (Vec2{200, 100}));
    events.clear();
    // At (200, 100) in a menu at (20, 5) the item covers x 220 to 280 and y 105 to 135, so the tap
    // hits it only if the touch area moved along.
    harness.tap({240, 120});
    EXPECT_EQ(events, (Strings{"a from a"}));
}

}  // namespace
}  // namespace engine::test
