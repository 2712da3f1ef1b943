// Touch and key delivery: who hears a touch, in what order, and who keeps it.

#include "engine_fixture.h"

#include "engine/event_dispatcher.h"
#include "engine/event_listener_keyboard.h"
#include "engine/event_listener_touch.h"
#include "engine/transition.h"

#include <algorithm>
#include <random>

namespace engine::test {
namespace {

// Asks the Director on each call instead of keeping a reference, so a test gets the dispatcher the
// Director holds at that moment.
EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

// The handlers made here write to the fixture's `notes`, and a test compares that list as a whole.
// An extra call, a missing call or a wrong order therefore all fail the same check. The handlers
// capture `this`, so they must not run after the fixture is gone.
class EventsTest : public EngineTest {
protected:
    // A 100 x 100 square at (50, 50) whose listener notes every call; it accepts a touch when
    // `accept` says so (the game's hit test: inside its content in node space).
    Node* square(const std::string& name, int z, bool swallow, bool accept = true, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setPosition(50, 50);
        node->setContentSize({100, 100});
        (parent ? parent : scene)->addChild(node, z);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The name is noted before the answer is worked out, so a refused or missed touch still
        // leaves a "began" behind. A test can thus tell a listener that was asked and said no from
        // one that was not asked.
        listener->onTouchBegan = [this, name, accept](Touch* touch, Event* event) {
            Node* target = event->getCurrentTarget();
            // The touch is brought into node space and tested against a rectangle at the origin,
            // so the node's position, rotation and scale need no handling here. A touch at (60,
            // 60) on the square at (50, 50) becomes (10, 10), which is inside.
            const bool inside =
                Rect({0, 0}, target->getContentSize()).contains(target->convertToNodeSpace(touch->getLocation()));
            notes.push_back(name + " began");
            return accept && inside;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { notes.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { notes.push_back(name + " ended"); };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        lastListener = listener;
        return node;
    }
    // The listener made by the latest call of square(). It is a plain pointer that the next
    // square() overwrites, so a test copies it out before making another node.
    EventListener* lastListener = nullptr;
    using Notes = std::vector<std::string>;
};

// Both squares cover (60, 60). The front one accepts and swallows, so the back one is not even
// asked, and the move and the end go to the front one alone.
TEST_F(EventsTest, TheFrontNodeGoesFirstAndAnAcceptedSwallowedTouchStopsThere) {
    square("back", 0, true);
    square("front", 1, true);
    harness.touchDown({60, 60});
    harness.touchMove({70, 70});
    harness.touchUp({70, 70});
    EXPECT_EQ(notes, (Notes{"front began", "front moved", "front ended"}));
}

// The front square is set to swallow but refuses the touch, and swallowing counts only with
// acceptance, so the back one is asked next. The end then goes to the back one alone.
TEST_F(EventsTest, ARefusedTouchPassesOnAndOnlyItsTakerFollowsIt) {
    square("back", 0, true);
    square("front", 1, true, false);
    harness.tap({60, 60});
    EXPECT_EQ(notes, (Notes{"front began", "back began", "back ended"}));
}

// Both squares claim the same touch, so both also get its end, again front before back.
TEST_F(EventsTest, WithoutSwallowingEveryAcceptingListenerHearsTheTouch) {
    square("back", 0, false);
    square("front", 1, false);
    harness.tap({60, 60});
    EXPECT_EQ(notes, (Notes{"front began", "back began", "front ended", "back ended"}));
}

// Local z ranks siblings only. The parent's 5 beats the scene child's 0, so everything under the
// parent comes first, even its child at -1. No listener swallows, so one touch down shows the
// whole order.
TEST_F(EventsTest, DrawingOrderDecidesWhichIsInFront) {
    Node* parent = Node::create();
    scene->addChild(parent, 5);
    square("scene child z 0", 0, false);
    square("parent's child z -1", -1, false, true, parent);
    square("parent's child z 0", 0, false, true, parent);
    harness.touchDown({60, 60});
    EXPECT_EQ(notes, (Notes{"parent's child z 0 began", "parent's child z -1 began", "scene child z 0 began"}));
}

// Global z is compared before the tree, so 200 puts the back square ahead of its sibling with the
// higher local z. It swallows the touch, and the front square hears nothing.
TEST_F(EventsTest, GlobalZOverridesTreeOrder) {
    Node* back = square("back", 0, true);
    square("front", 1, true);
    back->setGlobalZOrder(200);
    harness.tap({60, 60});
    EXPECT_EQ(notes, (Notes{"back began", "back ended"}));
}

// The listened nodes in the order a touch must reach them: the reverse of the drawing walk
// (which skips hidden subtrees), by global z first.
std::vector<Node*> frontToBack(Node* scene, const std::vector<Node*>& listened) {
    std::vector<Node*> drawn;
    // The walk visits nodes from back to front, so its list has to be read from the end. Nodes in
    // hidden subtrees are not visited and so drop out of the expected order.
    scene->walkDrawingOrder([&](Node& node, const AffineTransform&) { drawn.push_back(&node); });
    std::vector<Node*> expected;
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        if (std::find(listened.begin(), listened.end(), *it) != listened.end()) expected.push_back(*it);
    // The sort must be stable, because nodes of equal global z have to keep their reversed drawing
    // order. Drawn A, B, C with global z 0, 1, 0 reverses to C, B, A and sorts to B, C, A.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Node* a, const Node* b) { return a->getGlobalZOrder() > b->getGlobalZOrder(); });
    return expected;
}

TEST_F(EventsTest, TouchOrderIsTheReverseDrawingOrderInRandomTrees) {
    // Listeners on nodes of random trees (negative, equal and positive local z, a few global
    // z, hidden subtrees, listeners on parents and children alike) are offered a touch in the
    // reverse of the order the drawing walk visits their nodes, by global z first.
    std::mt19937 random(7);
    for (int tree = 0; tree < 40; ++tree) {
        // The scene is reused for all the trees. Destroying the old nodes takes their listeners
        // with them, so the dispatcher orders those of the current tree alone.
        scene->removeAllChildrenWithCleanup(true);
        std::vector<Node*> nodes{scene};
        for (int i = 0; i < 60; ++i) {
            Node* node = Node::create();
            // The parent is any node made so far, the scene included, so trees grow both wide and
            // deep. The remainder is cast to int before 2 is taken off: unsigned arithmetic would
            // wrap where -2 to 2 is wanted.
            nodes[random() % nodes.size()]->addChild(node, static_cast<int>(random() % 5) - 2);
            if (random() % 8 == 0) node->setGlobalZOrder(static_cast<float>(random() % 3));
            if (random() % 12 == 0) node->setVisible(false);
            nodes.push_back(node);
        }
        std::vector<Node*> listened;
        // Starts at 1 because nodes[0] is the scene itself. About a third of the nodes get a
        // listener, one each, which matches frontToBack() naming a node once.
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            if (random() % 3 != 0) continue;
            listened.push_back(nodes[i]);
            auto* listener = EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [](Touch*, Event*) { return false; };
            dispatcher().addEventListenerWithSceneGraphPriority(listener, nodes[i]);
        }
        // Only the order is asked for and no touch is sent. A mismatch ends the test at once and
        // names the tree, which the fixed seed builds again on the next run.
        ASSERT_EQ(dispatcher().touchNodesFrontToBack(), frontToBack(scene, listened)) << "tree " << tree;
    }
}


TEST_F(EventsTest, TheTouchOrderFollowsEveryChangeToTheTreeAndTheListeners) {
    // One tree changed between orderings (re-parented, re-ordered, hidden and shown, taken off
    // stage and back, global z, listeners added and removed), and asked again unchanged.
    std::mt19937 random(11);
    // The references keep the nodes alive while a round has them off stage. With plain pointers, a
    // node taken from its parent could be destroyed and then picked again.
    std::vector<RefPtr<Node>> nodes{RefPtr<Node>(scene)};
    for (int i = 0; i < 40; ++i) {
        RefPtr<Node> node(Node::create());
        nodes[random() % nodes.size()]->addChild(node.get(), static_cast<int>(random() % 5) - 2);
        nodes.push_back(node);
    }
    // `listened` and `listeners` run in parallel: index i in both stands for one registration.
    // Additions and removals must change both together, or the expected order is built from the
    // wrong nodes.
    std::vector<Node*> listened;
    std::vector<RefPtr<EventListener>> listeners;
    auto listen = [&](Node* node) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [](Touch*, Event*) { return false; };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        listened.push_back(node);
        listeners.emplace_back(listener);
    };
    // Takes indices 1, 4, 7 and so on up to 40, so 14 of the 40 nodes start with a listener.
    for (std::size_t i = 1; i < nodes.size(); i += 3) listen(nodes[i].get());
    // Counts the rounds with an order worth checking. Without it the test could pass on empty or
    // single-entry lists if most listeners ended up hidden or off stage.
    int heardAtLeastThree = 0;
    // Climbs from the node to its topmost ancestor. A node counts as within itself, so this also
    // rules out making a node its own parent.
    auto isWithin = [](const Node* node, const Node* root) {
        for (; node; node = node->getParent())
            if (node == root) return true;
        return false;
    };
    for (int round = 0; round < 300; ++round) {
        // Gives an index from 1 to 40, so the scene is never the node that is moved, hidden or
        // taken off.
        Node* node = nodes[1 + random() % (nodes.size() - 1)].get();
        switch (random() % 8) {
            case 0: {  // re-parented
                Node* parent = nodes[random() % nodes.size()].get();
                // Putting a node under itself or one of its descendants would close a loop in the
                // tree, so such a draw leaves the tree as it was.
                if (isWithin(parent, node)) break;
                if (node->getParent()) node->removeFromParentAndCleanup(false);
                parent->addChild(node, static_cast<int>(random() % 5) - 2);
                break;
            }
            case 1: node->setLocalZOrder(static_cast<int>(random() % 5) - 2); break;
            case 2: node->setVisible(random() % 4 != 0); break;
            case 3: node->setGlobalZOrder(static_cast<float>(random() % 3)); break;
            case 4:
                // A node gets one listener at most, since frontToBack() lists each node once
                // however often it appears in `listened`.
                if (std::find(listened.begin(), listened.end(), node) == listened.end()) listen(node);
                break;
            case 5:
                // The check also guards the remainder below, as dividing by a size of zero is
                // undefined.
                if (!listeners.empty()) {
                    const std::size_t i = random() % listeners.size();
                    // The dispatcher is told first, while the reference in `listeners` still holds
                    // the listener. The two erasures then use the same index to keep the lists in
                    // step.
                    dispatcher().removeEventListener(listeners[i].get());
                    listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
                    listened.erase(listened.begin() + static_cast<std::ptrdiff_t>(i));
                }
                break;
            case 6:  // off stage, or back under the scene
                // A node on its own is put back under the scene, and one with a parent comes off
                // half of the time. Its subtree moves with it, so listeners further down leave and
                // return as well.
                if (node->getParent() && random() % 2) node->removeFromParentAndCleanup(false);
                else if (!node->getParent()) scene->addChild(node);
                break;
            default: break;  // unchanged
        }
        const std::vector<Node*> expected = frontToBack(scene, listened);
        ASSERT_EQ(dispatcher().touchNodesFrontToBack(), expected) << "round " << round;
        // The comparison adds 1 or 0, so this counts the rounds in which three or more listeners
        // could be reached.
        heardAtLeastThree += expected.size() >= 3;
    }
    EXPECT_GT(heardAtLeastThree, 200) << "most rounds must order several listeners";
}

// The change is made in the middle of a delivery. During the first touch the removed back listener
// is no longer called and the new top one is not yet called. The second touch finds top above
// front, and back gone.
TEST_F(EventsTest, AListenerAddedOrRemovedByAHandlerCountsFromTheNextTouch) {
    square("back", 0, false);
    EventListener* backListener = lastListener;
    Node* front = square("front", 1, false);
    EventListener* frontListener = lastListener;
    Node* top = nullptr;
    // Replaces the handler square() installed but leaves the registration alone. The cast holds
    // because square() creates listeners of exactly this type.
    static_cast<EventListenerTouchOneByOne*>(frontListener)->onTouchBegan = [&](Touch*, Event*) {
        notes.push_back("front began");
        if (!top) {  // the first touch puts a node above and takes the back's listener away
            dispatcher().removeEventListener(backListener);
            top = square("top", 2, false);
        }
        return false;
    };
    // The touch up adds no note: front refused the first touch, and top did not hear its
    // beginning.
    harness.touchDown({60, 60});
    harness.touchUp({60, 60});
    harness.touchDown({60, 60});
    EXPECT_EQ(notes, (Notes{"front began", "top began", "front began"}));
    EXPECT_EQ(dispatcher().touchNodesFrontToBack(), (std::vector<Node*>{top, front}));
}

// One way to silence a listener. `change` gets both the node and its listener, because some cases
// act on one and some on the other.
struct HiddenCase {
    const char* name;
    std::function<void(Node* front, EventListener* listener)> change;
};

class EventsUnheard : public EventsTest, public ::testing::WithParamInterface<HiddenCase> {};

// The front square sits in a holder so that a case can hide its ancestor instead of the node. It
// would swallow the touch if it were heard, so the back square's notes prove that it was skipped.
TEST_P(EventsUnheard, TheFrontListenerIsSkipped) {
    square("back", 0, true);
    Node* holder = Node::create();
    scene->addChild(holder, 1);
    // The reference keeps the node alive when a case takes it off stage. Otherwise the node could
    // be destroyed and its listener removed with it, and the case would no longer test a
    // registered listener on a node outside the scene.
    RefPtr<Node> front = square("front", 0, true, true, holder);
    GetParam().change(front.get(), lastListener);
    harness.tap({60, 60});
    EXPECT_EQ(notes, (Notes{"back began", "back ended"}));
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EventsUnheard,
                         ::testing::Values(
                             HiddenCase{"Hidden", [](Node* n, EventListener*) { n->setVisible(false); }},
                             HiddenCase{"ParentHidden", [](Node* n, EventListener*) { n->getParent()->setVisible(false); }},
                             HiddenCase{"OffStage", [](Node* n, EventListener*) { n->removeFromParentAndCleanup(false); }},
                             HiddenCase{"Disabled", [](Node*, EventListener* l) { l->setEnabled(false); }},
                             HiddenCase{"Removed",
                                        [](Node*, EventListener* l) {
                                            Director::getInstance()->getEventDispatcher()->removeEventListener(l);
                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The listener made here is only a pattern: clones of it are registered, one per card. They share
// the handler's code, so getCurrentTarget() is what tells the cards apart.
TEST_F(EventsTest, ACloneFollowsItsOwnNodeAndListenersLeaveWithTheirNode) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) {
        Node* card = event->getCurrentTarget();
        const bool inside = Rect({0, 0}, card->getContentSize()).contains(card->convertToNodeSpace(touch->getLocation()));
        if (inside) note(fmt::format("card {}", card->getTag()));
        return inside;
    };
    std::vector<Node*> cards;
    // The cards start at x = 0, 100 and 200 and are 50 wide, so they do not overlap. A tap at
    // (120, 10) is (20, 10) in card 1, and one at (220, 10) is the same point in card 2.
    for (int i = 0; i < 3; ++i) {
        Node* card = addNode({100.0f * i, 0});
        card->setTag(i);
        card->setContentSize({50, 80});
        dispatcher().addEventListenerWithSceneGraphPriority(listener->clone(), card);
        cards.push_back(card);
    }
    harness.tap({120, 10});
    harness.tap({220, 10});
    cards[1]->cleanup();  // clean-up keeps listeners
    harness.tap({110, 70});
    cards[1]->removeFromParent();  // destruction removes them
    harness.tap({110, 70});
    // The third tap, after the clean-up, still reaches card 1, and the fourth, after its removal,
    // reaches nothing. The time before each name stays at 0 because the test does not advance the
    // clock.
    EXPECT_EQ(notes, (Notes{"0.0000 card 1", "0.0000 card 2", "0.0000 card 1"}));
}

TEST_F(EventsTest, HitTestsFollowRotationAndScale) {
    Node* card = square("card", 0, true);
    // The anchor goes to the middle so that the card turns and grows around its position, which
    // makes the distances below the same on both sides.
    card->setAnchorPoint({0.5f, 0.5f});
    card->setPosition(200, 150);
    card->setContentSize({40, 100});
    card->setRotation(90);  // now 100 wide and 40 high on screen
    card->setScale(1.5f);   // 150 x 60
    // The card reaches 75 to each side and 30 up and down from (200, 150). Offsets of 70 across
    // and 25 up are inside, and 35 up is outside, so the third tap leaves a "began" without an
    // "ended".
    harness.tap({200 + 70, 150});
    harness.tap({200, 150 + 25});
    harness.tap({200, 150 + 35});
    EXPECT_EQ(notes, (Notes{"card began", "card ended", "card began", "card ended", "card began"}));
}

// Negative priorities come before the scene graph and positive ones after it, lower numbers first.
// The listeners are registered out of that order, so the result cannot come from registration. All
// let the touch pass, so it reaches every one.
TEST_F(EventsTest, FixedPriorityListenersComeBeforeOrAfterTheSceneGraph) {
    square("node", 0, false);
    auto fixed = [this](const std::string& name, int priority) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, name](Touch*, Event* event) {
            // A fixed listener belongs to no node, so its current target must be null. If it were
            // set, the note would gain a suffix and the comparison would fail.
            notes.push_back(name + (event->getCurrentTarget() ? " with a node" : ""));
            return false;
        };
        dispatcher().addEventListenerWithFixedPriority(listener, priority);
    };
    fixed("late", 1);
    fixed("first", -2);
    fixed("second", -1);
    harness.touchDown({60, 60});
    EXPECT_EQ(notes, (Notes{"first", "second", "node began", "late"}));
}

TEST_F(EventsTest, ListenersOfEqualPlaceAreOfferedATouchInTheOrderTheyCameIn) {
    // Two listeners on one node, and fixed ones of the same priority, keep their order of
    // registration whatever the other listeners around them.
    std::vector<RefPtr<EventListener>> listeners;
    // A null node chooses fixed priority, and with a node the priority argument is ignored.
    auto listen = [&](const std::string& name, Node* node, int priority) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, name](Touch*, Event*) {
            notes.push_back(name);
            return false;
        };
        if (node) dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        else dispatcher().addEventListenerWithFixedPriority(listener, priority);
        listeners.emplace_back(listener);
    };
    Node* back = addNode();
    Node* front = addNode();
    // The groups are interleaved on purpose: "early 1" comes in third and "early 2" seventh, yet
    // they must be heard first and second. Front and back have equal z, so the node added later is
    // in front.
    listen("late 1", nullptr, 3);
    listen("front 1", front, 0);
    listen("early 1", nullptr, -1);
    listen("back 1", back, 0);
    listen("front 2", front, 0);
    listen("late 2", nullptr, 3);
    listen("early 2", nullptr, -1);
    listen("front 3", front, 0);
    listen("back 2", back, 0);
    harness.touchDown({10, 10});
    EXPECT_EQ(notes, (Notes{"early 1", "early 2", "front 1", "front 2", "front 3", "back 1", "back 2", "late 1",
                            "late 2"}));
}

TEST_F(EventsTest, ANodeLetsGoOfExactlyItsOwnListenersWhenDestroyed) {
    // Listeners removed one by one before their node goes, and nodes that never had one, must
    // leave the other nodes' listeners registered and take their own with them.
    auto listenOn = [](Node* node) {
        // Returning a reference keeps the listener alive after its node is destroyed, so the test
        // can still ask whether it is registered.
        RefPtr<EventListenerTouchOneByOne> listener(EventListenerTouchOneByOne::create());
        listener->onTouchBegan = [](Touch*, Event*) { return false; };
        dispatcher().addEventListenerWithSceneGraphPriority(listener.get(), node);
        return listener;
    };
    Node* first = addNode();
    Node* second = addNode();
    Node* bare = addNode();
    const auto firstsOwn = listenOn(first);
    const auto removedEarly = listenOn(first);
    const auto firstsLast = listenOn(first);
    const auto seconds = listenOn(second);
    harness.advance(0);  // the scene holds the nodes alone: removing one destroys it
    // Removes the middle one of the first node's three listeners, so the node must still find
    // those on either side of it when it is destroyed.
    dispatcher().removeEventListener(removedEarly.get());
    EXPECT_FALSE(removedEarly->isRegistered());
    bare->removeFromParent();
    first->removeFromParent();
    EXPECT_FALSE(firstsOwn->isRegistered());
    EXPECT_FALSE(firstsLast->isRegistered());
    EXPECT_TRUE(seconds->isRegistered());
    EXPECT_EQ(seconds->getAttachedNode(), second);
    // A node whose listeners were all removed by hand, then given a new one.
    dispatcher().removeEventListener(seconds.get());
    // The node's earlier listener is gone by now, so this checks that a node left without
    // listeners can take a new one and still releases it at the end.
    const auto again = listenOn(second);
    second->removeFromParent();
    EXPECT_FALSE(again->isRegistered());
    // The surviving listener must forget the destroyed node, or it would hand out a dangling
    // pointer.
    EXPECT_EQ(again->getAttachedNode(), nullptr);
}

TEST_F(EventsTest, BackKeyIsCodeSixAndReachesOnlyListenersOnStage) {
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
    std::vector<int> released;
    auto keys = [&](Node* node) {
        auto* listener = EventListenerKeyboard::create();
        // `node` is captured by value because it is a parameter of the outer lambda and is gone by
        // the time a key is released.
        listener->onKeyReleased = [&, node](KeyCode key, Event* event) {
            EXPECT_EQ(event->getCurrentTarget(), node);
            released.push_back(static_cast<int>(key));
        };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    };
    keys(addNode());
    // Held by reference but not added to the scene, so its listener is registered without being on
    // stage. A second 6 in `released` would mean that it was heard.
    RefPtr<Node> offStage = Node::create();
    keys(offStage.get());
    harness.releaseBackKey();
    EXPECT_EQ(released, (std::vector<int>{6}));
}

TEST_F(EventsTest, ACoveredSceneAndAFadeHearNothing) {
    square("menu", 0, true);
    Scene* table = Scene::create();
    Director::getInstance()->pushScene(TransitionFade::create(0.5f, table));
    // Lets the pushed transition take over. The first tap then falls at the start of the 0.5
    // second fade, and the second, one second later, falls on the table scene that covers the
    // menu.
    harness.advance(0);
    harness.tap({60, 60});
    harness.advance(1);
    harness.tap({60, 60});
    EXPECT_TRUE(notes.empty());
    Director::getInstance()->popScene();
    // The pop takes effect here. The menu answers again without being registered anew, so being
    // covered silences a listener but does not remove it.
    harness.advance(0);
    harness.tap({60, 60});
    EXPECT_EQ(notes, (Notes{"menu began", "menu ended"}));
}

}  // namespace
}  // namespace engine::test
