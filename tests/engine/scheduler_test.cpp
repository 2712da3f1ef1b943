// Per-frame updates, intervals and one-shots on the virtual clock.

#include "engine_fixture.h"

#include "engine/scheduler.h"

namespace engine::test {
namespace {

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, IntervalFirstCallsAfterOnePeriodWithThePeriodAsDt) {
    Node* node = addNode();
    node->schedule([this](float dt) { note(fmt::format("dt={}", dt)); }, 1, "tick");
    harness.advance(3.5);
    EXPECT_EQ(notes, (std::vector<std::string>{"1.0000 dt=1", "2.0000 dt=1", "3.0000 dt=1"}));
}

TEST_F(SchedulerTest, ReArmingAPendingOneShotReplacesIt) {
    Node* node = addNode();
    node->scheduleOnce([this](float) { note("enable"); }, 0.3f, "Touch_Enable");
    harness.advance(0.2);
    node->scheduleOnce([this](float) { note("enable"); }, 0.3f, "Touch_Enable");
    harness.advance(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"0.5000 enable"}));
}

TEST_F(SchedulerTest, UnschedulingCancelsAPendingOneShot) {
    Node* node = addNode();
    node->scheduleOnce([this](float) { note("fired"); }, 0.3f, "once");
    node->schedule([this](float) { note("tick"); }, 0.1f, "tick");
    harness.advance(0.25);
    notes.clear();
    node->unschedule("once");
    node->unscheduleAllCallbacks();
    harness.advance(1);
    EXPECT_TRUE(notes.empty());
}

TEST_F(SchedulerTest, AOneShotMayScheduleItsOwnKeyAgain) {
    Node* node = addNode();
    std::function<void(float)> again = [&](float) {
        note("once");
        if (notes.size() < 3) node->scheduleOnce(again, 0.5f, "again");
    };
    node->scheduleOnce(again, 0.5f, "again");
    harness.advance(5);
    EXPECT_EQ(notes, (std::vector<std::string>{"0.5000 once", "1.0000 once", "1.5000 once"}));
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameWhileOnStage) {
    RefPtr<Node> node = Node::create();
    float total = 0;
    int calls = 0;
    node->schedule(
        [&](float dt) {
            total += dt;
            ++calls;
        },
        "every frame");
    harness.advance(0.5);
    EXPECT_EQ(calls, 0) << "not on stage yet";
    scene->addChild(node);
    harness.advance(0.5);
    EXPECT_EQ(calls, 30);
    EXPECT_NEAR(total, 0.5, 1e-5);
}

TEST_F(SchedulerTest, ScheduleUpdateCallsTheVirtualUpdate) {
    struct Ticker : Node {
        void update(float dt) override { seen += dt; }
        float seen = 0;
    };
    RefPtr<Ticker> ticker = makeAutoreleased<Ticker>();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    harness.advance(0.25, 0.125);
    EXPECT_FLOAT_EQ(ticker->seen, 0.25f);
    ticker->unscheduleUpdate();
    harness.advance(1);
    EXPECT_FLOAT_EQ(ticker->seen, 0.25f);
}

TEST_F(SchedulerTest, TimersOfAPausedNodeResumeWithTheTimeTheyHadLeft) {
    Node* node = addNode();
    node->scheduleOnce([this](float) { note("fired"); }, 1, "once");
    harness.advance(0.75);
    node->pause();
    harness.advance(10);
    node->resume();
    harness.advance(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"11.0000 fired"}));
}

// A frame calls the every-frame callbacks scheduled when it starts, in the order scheduled:
// each change between frames shows at the next frame, and one made during a frame shows at
// the frame after it, except that a callback removed during a frame is not called again.
TEST_F(SchedulerTest, EachFrameCallsTheEveryFrameCallbacksOfItsStart) {
    Node* node = addNode();
    Node* other = addNode();
    std::vector<std::string> calls;
    auto every = [&](Node* on, const std::string& key, std::function<void()> then = {}) {
        on->schedule(
            [&calls, key, then](float) {
                calls.push_back(key);
                if (then) then();
            },
            key);
    };
    auto frame = [&] {
        calls.clear();
        harness.advance(1.0 / 60);
        return calls;
    };
    using Keys = std::vector<std::string>;

    every(node, "a");
    EXPECT_EQ(frame(), (Keys{"a"}));
    every(other, "b");
    EXPECT_EQ(frame(), (Keys{"a", "b"}));
    node->unschedule("a");
    EXPECT_EQ(frame(), (Keys{"b"}));
    every(node, "a");  // after b now
    EXPECT_EQ(frame(), (Keys{"b", "a"}));
    // During a frame: b removes d (after it) and adds c; d is not called, c waits a frame.
    bool once = true;
    every(other, "b", [&] {
        if (std::exchange(once, false)) {
            node->unschedule("d");
            every(node, "c");
        }
    });
    every(node, "d");
    EXPECT_EQ(frame(), (Keys{"a", "b"}));
    EXPECT_EQ(frame(), (Keys{"a", "b", "c"}));
    other->unscheduleAllCallbacks();
    EXPECT_EQ(frame(), (Keys{"a", "c"}));
    node->pause();
    EXPECT_EQ(frame(), (Keys{}));
    node->resume();
    EXPECT_EQ(frame(), (Keys{"a", "c"}));
}

// Each node's timers are paused, resumed and forgotten on their own, including ones scheduled
// and unscheduled by another node's callback, while the others keep their times and order.
TEST_F(SchedulerTest, PausingResumingAndForgettingANodeTouchOnlyItsTimers) {
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    RefPtr<Node> d = Node::create();  // off stage: its timers wait
    auto tick = [this](Node* on, const std::string& key, float every) {
        on->schedule([this, key](float) { note(key); }, every, key);
    };
    tick(a, "a1", 1);
    bool first = true;
    b->schedule(
        [&](float) {
            note("b1");
            if (!std::exchange(first, false)) return;
            a->scheduleOnce([this](float) { note("a3"); }, 0.5f, "a3");
            c->unschedule("c1");  // due at this same moment, after b1
            tick(d.get(), "d1", 1);
        },
        1, "b1");
    a->scheduleOnce([this](float) { note("a2"); }, 2.5f, "a2");
    tick(c, "c1", 1);
    tick(c, "c2", 1.5f);

    harness.advance(1.25, 0.25);
    a->pause();                     // a1 0.75 left, a2 1.25, a3 0.25
    harness.advance(2, 0.25);       // to 3.25
    a->resume();
    b->unscheduleAllCallbacks();
    c->pause();                     // c2 due at 4.5: 1.25 left
    d->unscheduleAllCallbacks();    // never on stage, so never called
    harness.advance(1.5, 0.25);     // to 4.75
    c->resume();
    harness.advance(1.5, 0.25);     // to 6.25

    EXPECT_EQ(notes, (std::vector<std::string>{
                         "1.0000 a1", "1.0000 b1", "1.5000 c2", "2.0000 b1", "3.0000 b1",
                         "3.0000 c2", "3.5000 a3", "4.0000 a1", "4.5000 a2", "5.0000 a1", "6.0000 a1",
                         "6.0000 c2"}));
    const Scheduler& scheduler = *Director::getInstance()->getScheduler();
    EXPECT_TRUE(scheduler.isScheduled("a1", a));
    EXPECT_FALSE(scheduler.isScheduled("a3", a));
    EXPECT_FALSE(scheduler.isScheduled("b1", b));
    EXPECT_FALSE(scheduler.isScheduled("c1", c));
    EXPECT_TRUE(scheduler.isScheduled("c2", c));
    EXPECT_FALSE(scheduler.isScheduled("d1", d.get()));
}

// A node that goes takes its timers with it, even when it left without a cleanup, and the
// others keep theirs.
TEST_F(SchedulerTest, ADestroyedNodesTimersGoWithIt) {
    const Scheduler& scheduler = *Director::getInstance()->getScheduler();
    Node* stays = addNode();
    stays->schedule([this](float) { note("stays"); }, 1, "tick");
    RefPtr<Node> goes = Node::create();
    scene->addChild(goes);
    goes->schedule([this](float) { note("goes"); }, 1, "tick");
    goes->scheduleOnce([this](float) { note("goes once"); }, 1.5f, "once");
    harness.advance(1.25, 0.25);
    goes->removeFromParentAndCleanup(false);
    const void* was = goes.get();
    ASSERT_TRUE(scheduler.isScheduled("tick", was));
    goes = nullptr;
    EXPECT_FALSE(scheduler.isScheduled("tick", was));
    EXPECT_FALSE(scheduler.isScheduled("once", was));
    harness.advance(1, 0.25);
    EXPECT_EQ(notes, (std::vector<std::string>{"1.0000 stays", "1.0000 goes", "2.0000 stays"}));
}

}  // namespace
}  // namespace engine::test
