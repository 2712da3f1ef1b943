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

}  // namespace
}  // namespace engine::test
