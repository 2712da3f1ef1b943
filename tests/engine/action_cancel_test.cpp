// Stopping a node's actions discards its sequences: unreached callbacks never run.

#include "engine_fixture.h"

#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"

#include <functional>

namespace engine::test {
namespace {

struct StopCase {
    const char* name;
    std::function<void(Node* parent, Node* child, Action* pending)> stop;
    bool othersKeepRunning = false;
};

const StopCase kStopCases[] = {
    {"stopAllActions", [](Node*, Node* child, Action*) { child->stopAllActions(); }},
    {"stopActionByTag", [](Node*, Node* child, Action*) { child->stopActionByTag(7); }, true},
    {"stopAction", [](Node*, Node* child, Action* pending) { child->stopAction(pending); }, true},
    {"cleanup of an ancestor", [](Node* parent, Node*, Action*) { parent->cleanup(); }},
    {"removeFromParent", [](Node*, Node* child, Action*) { child->removeFromParent(); }},
    {"removeAllChildren of the parent", [](Node* parent, Node*, Action*) { parent->removeAllChildren(); }},
    {"unscheduleAllCallbacks and stopAllActions",
     [](Node*, Node* child, Action*) {
         child->unscheduleAllCallbacks();
         child->stopAllActions();
     }},
};

class ActionCancel : public EngineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ActionCancel, PendingCallbackNeverRuns) {
    Node* parent = addNode();
    RefPtr<Node> child = addNode({}, parent);
    bool fired = false;
    Action* pending = Sequence::create(DelayTime::create(1), CallFunc::create([&] { fired = true; }));
    pending->setTag(7);
    child->runAction(pending);
    child->runAction(MoveBy::create(10, {10, 0}))->setTag(8);
    harness.advance(0.5);
    GetParam().stop(parent, child.get(), pending);
    harness.advance(3);
    EXPECT_FALSE(fired);
    EXPECT_EQ(child->getNumberOfRunningActions(), GetParam().othersKeepRunning ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Stops, ActionCancel, ::testing::ValuesIn(kStopCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

TEST_F(ActionCancel, ACallbackThatStopsItsNodeEndsTheSequenceThere) {
    Node* node = addNode();
    node->runAction(Sequence::create(CallFunc::create([&] { note("first"); node->stopAllActions(); }),
                                     CallFunc::create([&] { note("second"); })));
    node->runAction(Spawn::create(CallFunc::create([&] { note("spawn a"); }), CallFunc::create([&] { note("spawn b"); })));
    harness.advance(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"0.0000 first"}));
}

TEST_F(ActionCancel, RemoveSelfInASequenceDestroysTheNodeSafely) {
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(0.2f), RemoveSelf::create(),
                                     CallFunc::create([this] { note("after removal"); })));
    harness.advance(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(notes.empty());
}

// Removed without clean-up and put back later, a node goes on where it stopped: the time
// spent off stage does not count.
TEST_F(ActionCancel, ReparentingWithoutCleanupPausesAndKeepsTheSequence) {
    Node* first = addNode();
    Node* second = addNode();
    RefPtr<Node> mover = addNode({}, first);
    mover->runAction(Sequence::create(MoveBy::create(1, {100, 0}), CallFunc::create([this] { note("arrived"); })));
    harness.advance(0.5);
    mover->removeFromParentAndCleanup(false);
    harness.advance(2);
    EXPECT_EQ(mover->getPositionX(), 50);
    second->addChild(mover);
    harness.advance(0.5);
    EXPECT_EQ(notes, (std::vector<std::string>{"3.0000 arrived"}));
    EXPECT_EQ(mover->getPositionX(), 100);
}

TEST_F(ActionCancel, AnActionAlreadyRunningIsNotRunAgain) {
    Node* a = addNode();
    Node* b = addNode();
    Action* move = MoveBy::create(1, {10, 0});
    a->runAction(move);
    b->runAction(move);
    a->runAction(move);
    harness.advance(2);
    EXPECT_EQ(a->getPositionX(), 10);
    EXPECT_EQ(b->getPositionX(), 0);
}

TEST_F(ActionCancel, ANodeWhoseRunsEndedRunsAndStopsItsNextOnes) {
    Node* node = addNode();
    RefPtr<Action> move(MoveBy::create(1, {10, 0}));
    node->runAction(move.get());
    harness.advance(2);
    node->runAction(move.get());  // ended, so free to run again
    harness.advance(2);
    EXPECT_EQ(node->getPositionX(), 20);

    node->runAction(move.get());
    node->stopAllActions();
    node->runAction(move.get());  // stopped, so free to run again
    node->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { note("fired"); })));
    node->stopAllActions();
    harness.advance(2);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(node->getPositionX(), 20);
}

// The node's runs among another node's runs, one of its own already ended: stopping it stops
// each of its runs still going, wherever it stands, and none of the other's.
TEST_F(ActionCancel, StoppingANodeStopsEachOfItsRunsAndNoOther) {
    Node* stopped = addNode();
    Node* other = addNode();
    const auto noteAfter = [this](float seconds, std::string what) {
        return Sequence::create(DelayTime::create(seconds), CallFunc::create([this, what] { note(what); }));
    };
    stopped->runAction(noteAfter(0.5f, "ended"));
    for (int i = 0; i < 3; ++i) {
        stopped->runAction(noteAfter(2.0f + static_cast<float>(i), "stopped"));
        other->runAction(noteAfter(2.5f + static_cast<float>(i), "other"));
    }
    stopped->runAction(MoveBy::create(4, {0, 10}));
    harness.advance(1);
    stopped->stopAllActions();
    EXPECT_EQ(stopped->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 3u);
    const float stoppedAt = stopped->getPositionY();
    harness.advance(5);
    std::vector<std::string> heard;
    for (const std::string& line : notes) heard.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"ended", "other", "other", "other"}));
    EXPECT_EQ(stopped->getPositionY(), stoppedAt);
}

TEST_F(ActionCancel, ActionsOfANodeOffStageWaitForItToEnter) {
    RefPtr<Node> node = Node::create();
    node->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { note("fired"); })));
    harness.advance(5);
    EXPECT_TRUE(notes.empty());
    scene->addChild(node);
    harness.advance(2);
    EXPECT_EQ(notes, (std::vector<std::string>{"6.0000 fired"}));
}

// The last reference to a node held by its own runs' callbacks: stopping them lets it go while
// its runs are still being stopped, and every one of them stops, none of another node's.
TEST_F(ActionCancel, ANodeHeldOnlyByItsOwnRunsGoesWhenTheyStop) {
    struct Watched : Node {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    RefPtr<Watched> held = makeAutoreleased<Watched>();
    held->gone = &gone;
    scene->addChild(held.get());
    Node* other = addNode();
    held->runAction(MoveBy::create(5, {10, 0}));  // stopped last, after the node would have gone
    for (int i = 0; i < 3; ++i) {
        held->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this, keep = held] { note("held"); })));
        other->runAction(Sequence::create(DelayTime::create(2), CallFunc::create([this] { note("other"); })));
    }
    Watched* node = held.get();
    held = nullptr;
    node->removeFromParentAndCleanup(false);  // now only its runs hold it
    harness.advance(0.5);
    ASSERT_FALSE(gone);
    node->stopAllActions();
    EXPECT_TRUE(gone);
    harness.advance(3);
    EXPECT_EQ(notes, (std::vector<std::string>{"2.0000 other", "2.0000 other", "2.0000 other"}));
}

// Each node's runs in the order they started, among another node's: a tag stops the node's
// oldest run with it, and pausing and resuming one node leaves the other's runs alone.
TEST_F(ActionCancel, TagsAndPausesReachOnlyTheNodesOwnRunsOldestFirst) {
    Node* a = addNode();
    Node* b = addNode();
    auto noteAt = [this](float seconds, std::string what) {
        return Sequence::create(DelayTime::create(seconds), CallFunc::create([this, what] { note(what); }));
    };
    b->runAction(noteAt(1, "b1"))->setTag(5);
    a->runAction(noteAt(1, "a1"))->setTag(5);
    a->runAction(noteAt(2, "a2"))->setTag(5);
    b->runAction(noteAt(2, "b2"))->setTag(5);
    a->runAction(noteAt(3, "a3"));
    a->stopActionByTag(5);
    b->pause();
    harness.advance(0.5);
    b->resume();
    a->pause();
    harness.advance(4);
    a->resume();
    harness.advance(4);
    EXPECT_EQ(notes, (std::vector<std::string>{"1.5000 b1", "2.5000 b2", "6.0000 a2", "7.0000 a3"}));
}

}  // namespace
}  // namespace engine::test
