// The clock keeps its runs by due time: whatever falls due at one moment fires in the order it
// was created, whatever stops, pauses or resumes runs on the way, and a run that waits starts
// moving its node again when its wait ends.

#include "engine_fixture.h"

#include "engine/actions_compound.h"
#include "engine/actions_ease.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"

#include <algorithm>
#include <functional>
#include <random>
#include <tuple>

namespace engine::test {
namespace {

class ActionDueOrder : public EngineTest, public ::testing::WithParamInterface<Drive> {};

// Many runs whose events share moments (all on a grid of 1/8 s), with timers created first
// that stop some nodes and pause others, resuming them off the grid. The notes must come in
// the order a plain model gives: by time, then by creation.
TEST_P(ActionDueOrder, ManyRunsKeepTimeThenCreationOrderThroughStopsAndPauses) {
    constexpr std::size_t kNodes = 40;
    constexpr int kSteps = 3;
    std::mt19937 random(20261224);
    auto eighths = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random) / 8.0; };

    std::vector<std::vector<double>> lengths(kNodes);
    for (auto& node : lengths)
        for (int step = 0; step < kSteps; ++step) node.push_back(eighths(1, 8));

    // Model: each node's event times, less the stopped ones, plus the time paused.
    std::vector<std::vector<double>> times(kNodes);
    for (std::size_t i = 0; i < kNodes; ++i) {
        double at = 0;
        for (double length : lengths[i]) times[i].push_back(at += length);
    }
    Node* control = addNode();
    std::vector<Node*> nodes;
    for (std::size_t i = 0; i < kNodes; ++i) nodes.push_back(addNode());
    // Six nodes are stopped and six paused, each at a moment on the grid, by timers created
    // before the runs (so at one moment they come first). Paused node k is resumed off the
    // grid by its own amount, so that its shifted events meet no other node's.
    for (int k = 0; k < 12; ++k) {
        const std::size_t node = static_cast<std::size_t>(k) * 3;
        const double at = eighths(1, 16);
        std::vector<double>& events = times[node];
        if (k < 6) {
            control->scheduleOnce([&nodes, node](float) { nodes[node]->stopAllActions(); }, static_cast<float>(at),
                                  fmt::format("stop {}", node));
            std::erase_if(events, [at](double t) { return t >= at; });
        } else {
            const double paused = eighths(1, 8) + (k + 1) / 256.0;
            control->scheduleOnce([&nodes, node](float) { nodes[node]->pause(); }, static_cast<float>(at),
                                  fmt::format("pause {}", node));
            control->scheduleOnce([&nodes, node](float) { nodes[node]->resume(); }, static_cast<float>(at + paused),
                                  fmt::format("resume {}", node));
            for (double& t : events)
                if (t >= at) t += paused;
        }
    }
    std::vector<std::tuple<double, std::size_t, int>> model;
    for (std::size_t i = 0; i < kNodes; ++i)
        for (std::size_t step = 0; step < times[i].size(); ++step) model.emplace_back(times[i][step], i, static_cast<int>(step));
    std::sort(model.begin(), model.end());
    std::vector<std::string> expected;
    for (const auto& [time, node, step] : model) expected.push_back(fmt::format("{:.4f} n{} e{}", time, node, step));

    for (std::size_t i = 0; i < kNodes; ++i) {
        std::vector<FiniteTimeAction*> steps;
        for (int step = 0; step < kSteps; ++step) {
            steps.push_back(DelayTime::create(static_cast<float>(lengths[i][static_cast<std::size_t>(step)])));
            steps.push_back(CallFunc::create([this, i, step] { note(fmt::format("n{} e{}", i, step)); }));
        }
        nodes[i]->runAction(Sequence::create(steps));
    }
    drive(GetParam(), 12);
    EXPECT_EQ(notes, expected);
}

INSTANTIATE_TEST_SUITE_P(Drives, ActionDueOrder, ::testing::Values(Drive::OneStep, Drive::Frames, Drive::Jumps),
                         [](const auto& info) { return std::string(driveName(info.param)); });

// Timers and runs due at one moment fire in the order they were made, whether they fall due
// for the first time or come round again; one unscheduled by an earlier callback never fires.
TEST_F(ActionDueOrder, TimersAndRunsDueTogetherFireInCreationOrder) {
    Node* clock = addNode();
    Node* a = addNode();
    Node* b = addNode();
    clock->schedule([this](float) { note("i1"); }, 0.5f, "i1");
    a->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([&] {
                                      note("a");
                                      clock->unschedule("o4");
                                  })));
    clock->scheduleOnce([this](float) { note("o2"); }, 1, "o2");
    b->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { note("b half"); }),
                                  DelayTime::create(0.5f), CallFunc::create([this] { note("b"); })));
    int ticks = 0;
    clock->schedule(
        [&](float) {
            note("i3");
            if (++ticks == 4) clock->unschedule("i3");
        },
        0.25f, "i3");
    clock->scheduleOnce([this](float) { note("o4"); }, 1, "o4");
    drive(Drive::Jumps, 1.6);
    EXPECT_EQ(notes, (std::vector<std::string>{"0.2500 i3", "0.5000 i1", "0.5000 b half", "0.5000 i3", "0.7500 i3",
                                               "1.0000 i1", "1.0000 a", "1.0000 o2", "1.0000 b", "1.0000 i3",
                                               "1.5000 i1"}));
}

// At one moment, the first callback stops one run due then, pauses another, pauses and resumes
// a third and resumes a node paused earlier; only what is still active fires, in order.
TEST_F(ActionDueOrder, ACallbackStopsPausesAndResumesRunsDueWithIt) {
    Node* first = addNode();
    Node* stopped = addNode();
    Node* paused = addNode();
    Node* blinked = addNode();
    Node* resumed = addNode();
    auto noteAt = [this](float delay, const char* what) {
        return Sequence::create(DelayTime::create(delay), CallFunc::create([this, what] { note(what); }));
    };
    first->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([&] {
                                          note("first");
                                          stopped->stopAllActions();
                                          paused->pause();
                                          blinked->pause();
                                          blinked->resume();
                                          resumed->resume();
                                      })));
    stopped->runAction(noteAt(1, "stopped"));
    paused->runAction(noteAt(1, "paused"));
    blinked->runAction(noteAt(1, "paused and resumed"));
    resumed->runAction(noteAt(1, "resumed"));
    first->scheduleOnce([&](float) { paused->resume(); }, 2, "resume");
    harness.advance(0.5);
    resumed->pause();  // half a second left
    drive(Drive::Jumps, 3);
    EXPECT_EQ(notes, (std::vector<std::string>{"1.0000 first", "1.0000 paused and resumed", "1.5000 resumed",
                                               "2.0000 paused"}));
}

// A callback destroys a node whose run is due at the same moment, then starts a new run due
// at once. The destroyed node's run never fires; the new run waits for the moment's next
// pass, after a run created earlier that was already due (a run taken over by the new one
// while the moment still held it would fire in the destroyed node's place, before it).
TEST_F(ActionDueOrder, ANodeDestroyedWhileDueNeverFiresAndItsRunIsNotTakenOver) {
    Node* first = addNode();
    Node* doomed = addNode();
    Node* later = addNode();
    Node* fresh = addNode();
    harness.advance(0);  // the pool lets the new nodes go: the scene holds them alone
    first->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([&] {
                                          note("first");
                                          doomed->removeFromParentAndCleanup(true);  // its last reference
                                          fresh->runAction(CallFunc::create([this] { note("fresh"); }));
                                      })));
    doomed->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { note("doomed"); })));
    later->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { note("later"); })));
    harness.advance(2);
    EXPECT_EQ(notes, (std::vector<std::string>{"1.0000 first", "1.0000 later", "1.0000 fresh"}));
    EXPECT_EQ(scene->getChildrenCount(), 3u);
}

// A run stopped by its own callback, with its action run again from there: the old run ends
// where it stopped (its sequence goes no further), the new one starts afresh.
TEST_F(ActionDueOrder, AnActionStoppedAndRunAgainInItsOwnCallbackStartsAfresh) {
    Node* node = addNode();
    RefPtr<Action> again;
    int passes = 0;
    again = Sequence::create(CallFunc::create([&] {
                                 note(fmt::format("start {}", ++passes));
                                 if (passes > 2) return;
                                 node->stopAction(again.get());
                                 node->runAction(again.get());
                             }),
                             DelayTime::create(0.5f), CallFunc::create([this] { note("end"); }));
    node->runAction(again.get());
    harness.advance(2);
    EXPECT_EQ(notes, (std::vector<std::string>{"0.0000 start 1", "0.0000 start 2", "0.0000 start 3", "0.5000 end"}));
    EXPECT_TRUE(again->isDone());
}

// Actions kept by the caller after their runs were stopped keep their own state while many
// more runs start and end, and run again as new.
TEST_F(ActionDueOrder, ActionsKeptAfterTheirRunsStoppedStayTheirs) {
    Node* node = addNode();
    std::vector<RefPtr<Action>> kept;
    for (int i = 0; i < 8; ++i) {
        kept.emplace_back(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] { note("kept"); })));
        node->runAction(kept.back().get());
    }
    harness.advance(0.1);
    node->stopAllActions();
    std::vector<Node*> others;
    for (int i = 0; i < 50; ++i) {
        others.push_back(addNode());
        others.back()->runAction(Sequence::create(DelayTime::create(0.01f), MoveBy::create(0.01f, {1, 0})));
    }
    harness.advance(1);
    for (Node* other : others) EXPECT_EQ(other->getPositionX(), 1);
    EXPECT_TRUE(notes.empty());
    for (const auto& action : kept) EXPECT_FALSE(action->isDone());
    node->runAction(kept.front().get());
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { note("after"); })));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    harness.advance(1);
    EXPECT_TRUE(kept.front()->isDone());
    EXPECT_EQ(notes, (std::vector<std::string>{"1.3500 kept", "1.6000 after"}));
}

// A run that waits settles nothing until its next event; then it moves its node again. A
// callback at 1.5 s reads where each node is.
struct WaitCase {
    const char* name;
    std::function<Action*()> make;
    float expectedX;
};

const WaitCase kWaitCases[] = {
    {"delay then move", [] { return Sequence::create(DelayTime::create(1), MoveBy::create(1, {100, 0})); }, 50},
    {"move, delay, move",
     [] {
         return Sequence::create(MoveBy::create(0.5f, {10, 0}), DelayTime::create(0.5f), MoveBy::create(1, {100, 0}));
     },
     60},
    {"spawn of a delay and a later move",
     [] {
         return Spawn::create(DelayTime::create(3),
                              Sequence::create(DelayTime::create(1), MoveBy::create(1, {100, 0})));
     },
     50},
    {"repeated wait and move",
     [] { return Repeat::create(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, {10, 0})), 3); },
     10},
    {"forever wait and move",
     [] { return RepeatForever::create(Sequence::create(DelayTime::create(0.25f), MoveBy::create(0.25f, {10, 0}))); },
     30},
    {"an instant step then a move",
     [] { return Sequence::create(DelayTime::create(1), Place::create({5, 0}), MoveBy::create(1, {100, 0})); }, 55},
    {"eased delay then move",
     [] { return Sequence::create(EaseIn::create(DelayTime::create(1), 2), MoveBy::create(1, {100, 0})); }, 50},
};

class WaitingRun : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitingRun, MovesItsNodeOnceItsWaitEnds) {
    Node* moving = addNode();
    moving->runAction(GetParam().make());
    float seen = -1;
    addNode()->runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([&] { seen = moving->getPositionX(); })));
    drive(Drive::Jumps, 1.75);
    EXPECT_FLOAT_EQ(seen, GetParam().expectedX);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitingRun, ::testing::ValuesIn(kWaitCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
}  // namespace engine::test
