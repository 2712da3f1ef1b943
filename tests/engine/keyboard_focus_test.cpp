// Choosing by keys: the focus moves over what a tap could choose and chooses by a tap.
#include "engine/button.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener_touch.h"
#include "engine/harness.h"
#include "engine/keyboard_focus.h"
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class KeyboardFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        harness.advance(0);
    }

    // A node at `box` (world points) that notes its name when a touch ends on it.
    Node* choice(const std::string& name, Rect box, Node* parent = nullptr, int z = 0) {
        Node* node = Node::create();
        node->setContentSize(box.size);
        // With a parent the box is in the parent's space: {90, 20} in a panel at {120, 80} shows
        // at (210, 100) on screen.
        node->setPosition(box.origin);
        (parent ? parent : scene)->addChild(node, z);
        auto* listener = EventListenerTouchOneByOne::create();
        // A swallowed touch does not reach the listeners below, which is what lets one choice
        // cover another.
        listener->setSwallowTouches(true);
        // The touch is brought into the node's own space, so the test starts at (0, 0) wherever
        // the node or its parent sits.
        listener->onTouchBegan = [node](Touch* touch, Event*) {
            const Vec2 p = node->convertToNodeSpace(touch->getLocation());
            return Rect(0, 0, node->getContentSize().width, node->getContentSize().height).contains(p);
        };
        listener->onTouchEnded = [this, name](Touch*, Event*) { chosen.push_back(name); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return node;
    }
    // The frame after the key passes no time, but gives the focus its turn before the test looks
    // at the result.
    void press(KeyCode key) {
        Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(key);
        harness.advance(0);
    }
    std::vector<Node*> targetNodes() const {
        std::vector<Node*> nodes;
        for (const auto& t : focus.targets()) nodes.push_back(t.node);
        return nodes;
    }

    // Members are destroyed in reverse order, so the focus goes before the harness.
    Harness harness;
    Scene* scene = nullptr;
    KeyboardFocus focus{*Director::getInstance()};
    std::vector<std::string> chosen;
};

// The middle box has its centre at (210 + 30, 140 + 20) = (240, 160), which is why the first key
// lands on it.
TEST_F(KeyboardFocusTest, ArrowsMoveOverARowAndEnterOrSpaceChooseByATap) {
    Node* left = choice("left", {40, 140, 60, 40});
    Node* middle = choice("middle", {210, 140, 60, 40});
    Node* right = choice("right", {380, 140, 60, 40});
    Node* below = choice("below", {210, 20, 60, 40});
    EXPECT_EQ(focus.focused(), nullptr);
    press(KeyCode::Enter);  // the first key only shows the focus, nearest the centre
    EXPECT_EQ(focus.focused(), middle);
    EXPECT_TRUE(chosen.empty());
    press(KeyCode::Right);
    EXPECT_EQ(focus.focused(), right);
    press(KeyCode::Right);  // nothing further that way: it stays
    EXPECT_EQ(focus.focused(), right);
    press(KeyCode::Left);
    press(KeyCode::Left);
    EXPECT_EQ(focus.focused(), left);
    // Space chooses "left". Down then has only "below" to go to, although that box lies off to the
    // right.
    press(KeyCode::Space);
    press(KeyCode::Down);
    EXPECT_EQ(focus.focused(), below);
    press(KeyCode::Enter);
    // Up returns to "middle", straight above "below" at the same x, and not to "left", where the
    // focus came from.
    press(KeyCode::Up);
    EXPECT_EQ(focus.focused(), middle);
    EXPECT_EQ(chosen, (std::vector<std::string>{"left", "below"}));
}

// Each of the other nodes fails in one way: invisible, outside the screen, disabled, or without a
// touch listener. Only "shown" is left as a target.
TEST_F(KeyboardFocusTest, WhatCannotBeChosenIsNeverFocused) {
    Node* shown = choice("shown", {40, 140, 60, 40});
    choice("hidden", {140, 140, 60, 40})->setVisible(false);
    choice("off screen", {600, 140, 60, 40});
    auto* disabled = ui::Button::create();
    disabled->setContentSize({60, 40});
    disabled->setPosition(300, 160);
    disabled->setEnabled(false);
    scene->addChild(disabled);
    auto* listenerless = Node::create();
    listenerless->setContentSize({60, 40});
    scene->addChild(listenerless);
    EXPECT_EQ(targetNodes(), std::vector<Node*>{shown});
    // The first press shows the focus and the second finds nowhere to go.
    press(KeyCode::Right);
    press(KeyCode::Right);
    EXPECT_EQ(focus.focused(), shown);
}

TEST_F(KeyboardFocusTest, AnOverlappedCardIsTappedWhereItShows) {
    // Three cards of a hand, each drawn over half of the one before.
    Node* first = choice("first", {100, 10, 50, 80}, nullptr, 1);
    // The first card spans x 100 to 150 and this one starts at 125, the middle of the first. A tap
    // at the first card's centre could therefore go to the second, so it has to land on the strip
    // from 100 to 125.
    Node* second = choice("second", {125, 10, 50, 80}, nullptr, 2);
    Node* third = choice("third", {150, 10, 50, 80}, nullptr, 3);
    for (Node* card : {first, second, third}) {
        while (focus.focused() != card) press(KeyCode::Left);  // left from the right-most
        press(KeyCode::Enter);
        // Three presses bring the focus back to the right-most card from any of the three; the
        // spare ones change nothing.
        press(KeyCode::Right), press(KeyCode::Right), press(KeyCode::Right);
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(KeyboardFocusTest, ADialogCoversWhatLiesBehindItAndOnlyItsButtonsAreChoices) {
    Node* behind = choice("behind", {200, 140, 60, 40});
    Node* beside = choice("beside", {10, 10, 40, 40});
    // The panel swallows touches over its whole box; its button is drawn on it.
    Node* panel = choice("panel", {120, 80, 240, 160}, nullptr, 5);
    Node* ok = choice("ok", {90, 20, 60, 30}, panel);
    // The panel spans x 120 to 360 and y 80 to 240, so it covers "behind" (200 to 260, 140 to 180)
    // and leaves "beside" free. The panel takes touches but is not listed itself. The comparison
    // also fixes the order.
    EXPECT_EQ(targetNodes(), (std::vector<Node*>{ok, beside}));
    // As the first key it only shows the focus, which goes to "ok", centred at (240, 115), rather
    // than to "beside" at (30, 30).
    press(KeyCode::Down);
    EXPECT_EQ(focus.focused(), ok);
    press(KeyCode::Enter);
    EXPECT_EQ(chosen, std::vector<std::string>{"ok"});
    // Hiding the panel hides its child "ok" as well, so the focused node is gone and the next key
    // starts afresh from the centre.
    panel->setVisible(false);  // the dialog closes: the focus finds the table again
    press(KeyCode::Up);
    EXPECT_EQ(focus.focused(), behind);
}

TEST_F(KeyboardFocusTest, TheFrameSurroundsTheFocusedNodeAndGoesWithIt) {
    Node* node = choice("node", {200, 140, 60, 40});
    press(KeyCode::Right);
    const DrawNode* frame = nullptr;
    // The focus draws its frame as a DrawNode among the scene's children. The test adds none of
    // its own, so the type is enough to find it.
    for (Node* child : scene->getChildren())
        if (auto* drawn = dynamic_cast<DrawNode*>(child)) frame = drawn;
    ASSERT_NE(frame, nullptr);
    const Rect bounds = frame->getDrawnBounds();
    // The node covers x 200 to 260 and y 140 to 180, and the frame has to reach beyond it on all
    // four sides.
    EXPECT_LT(bounds.minX(), 200);
    EXPECT_GT(bounds.maxX(), 260);
    EXPECT_LT(bounds.minY(), 140);
    EXPECT_GT(bounds.maxY(), 180);
    node->setVisible(false);
    // No key is pressed here: a frame alone must drop the focus. The DrawNode stays in the scene
    // with nothing drawn, so the pointer found above is still good.
    harness.advance(0);
    EXPECT_EQ(focus.focused(), nullptr);
    EXPECT_EQ(frame->getDrawnBounds().size.width, 0);
}

}  // namespace
}  // namespace engine
