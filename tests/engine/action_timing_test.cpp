// Callback order and node state must not depend on how time is cut into frames.

#include "engine_fixture.h"

#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"

namespace engine::test {
namespace {

// The scenario behind the comparison tests is one fixed script whose notes are compared as text.
// fmt prints a float with the fewest digits that read back to the same value, so a position that
// differs in its last bit already changes a note.
class ActionTiming : public EngineTest {
protected:
    // Several nodes with sequences, a spawn, timers and a callback that starts more work;
    // every note records the time and the full-precision positions of the moving nodes.
    std::vector<std::string> runScenario(Drive how) {
        Node* a = addNode();
        Node* b = addNode();
        Node* c = addNode();
        auto state = [a, b](const char* what) {
            return fmt::format("{} a=({},{}) b=({},{})", what, a->getPositionX(), a->getPositionY(),
                               b->getPositionX(), b->getPositionY());
        };
        // The move takes 1 s, so its callback is due at 1.0, and the delay after it puts "a
        // waited" at 1.25. The action that the callback starts on c has no length and is therefore
        // due at 1.0 as well.
        a->runAction(Sequence::create(MoveTo::create(1, {100, 0}), CallFunc::create([=, this] {
                                          note(state("a moved"));
                                          c->runAction(CallFunc::create([=, this] { note(state("c now")); }));
                                      }),
                                      DelayTime::create(0.25f), CallFunc::create([=, this] { note(state("a waited")); })));
        // The spawn lasts as long as its longer member, the 2 s move, so "b half" comes at 0.5 but
        // "b done" not before 2.0.
        b->runAction(Sequence::create(
            Spawn::create(MoveBy::create(2, {0, 200}),
                          Sequence::create(DelayTime::create(0.5f), CallFunc::create([=, this] { note(state("b half")); }))),
            CallFunc::create([=, this] { note(state("b done")); })));
        // Due at 1.0 together with the end of a's move, which makes the order of events at one
        // moment part of what is compared.
        c->scheduleOnce([=, this](float) { note(state("c once")); }, 1, "once");
        int ticks = 0;
        // The timer holds a reference to the local ticks, so it must be gone before this function
        // returns. It removes itself from inside its own callback at the third tick, at 3 x 0.75 =
        // 2.25 s.
        c->schedule(
            [=, this, &ticks](float) {
                note(state("tick"));
                if (++ticks == 3) c->unschedule("tick");
            },
            0.75f, "tick");
        // 10 s reaches well past the last event at 2.25 s, so nothing is pending when the end
        // state is taken.
        drive(how, 10);
        notes.push_back(state("end"));
        return notes;
    }
};

TEST_F(ActionTiming, CallbacksComeInDueOrderWithLeftoverTimeCarriedOn) {
    // b climbs 100 units a second, so a note at 1.25 must show y 125 even though the whole 10 s
    // pass in one step. At 1.0 the timer that was already due comes before the action started by
    // "a moved".
    std::vector<std::string> expected = {
        "0.5000 b half a=(50,0) b=(0,50)",    "0.7500 tick a=(75,0) b=(0,75)",
        "1.0000 a moved a=(100,0) b=(0,100)", "1.0000 c once a=(100,0) b=(0,100)",
        "1.0000 c now a=(100,0) b=(0,100)",   "1.2500 a waited a=(100,0) b=(0,125)",
        "1.5000 tick a=(100,0) b=(0,150)",    "2.0000 b done a=(100,0) b=(0,200)",
        "2.2500 tick a=(100,0) b=(0,200)",    "end a=(100,0) b=(0,200)",
    };
    EXPECT_EQ(runScenario(Drive::OneStep), expected);
}

TEST_F(ActionTiming, FramesOneStepAndJumpsSeeTheSameStateAtEveryCallback) {
    const auto oneStep = runScenario(Drive::OneStep);
    for (Drive how : {Drive::Frames, Drive::Jumps}) {
        // The first run leaves its nodes, clock and notes behind. Resetting the director, emptying
        // the notes and calling SetUp() again by hand gives each further run the same start,
        // without which the times could not match.
        Director::getInstance()->reset();
        notes.clear();
        SetUp();
        EXPECT_EQ(runScenario(how), oneStep) << driveName(how);
    }
}

// The computer's answer (0.5 s on one node) must come before the answer window's end
// (2.9 s on other nodes), however large the step.
TEST_F(ActionTiming, EventsOfDifferentNodesInterleaveByTime) {
    for (Drive how : {Drive::OneStep, Drive::Frames, Drive::Jumps}) {
        Director::getInstance()->reset();
        notes.clear();
        SetUp();
        Node* table = addNode();
        Node* label = addNode();
        // Started first on purpose: an engine that ran one node's actions to the end of the step
        // before turning to the next node would note "window end" before "answer". The two delays
        // add up to 1.9 + 1.0 = 2.9 s.
        label->runAction(Sequence::create(DelayTime::create(1.9f), DelayTime::create(1.0f),
                                          CallFunc::create([this] { note("window end"); })));
        table->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { note("answer"); })));
        drive(how, 5);
        EXPECT_EQ(notes, (std::vector<std::string>{"0.5000 answer", "2.9000 window end"})) << driveName(how);
    }
}

TEST_F(ActionTiming, RunActionNeverFiresSynchronously) {
    // Every call in the loop is set up before any callback runs, even at 0 s.
    int prepared = 0;
    std::vector<int> seenWhenCalled;
    for (int i = 0; i < 3; ++i) {
        // prepared is captured by reference and read when the callback runs. Callbacks fired
        // inside runAction would record 0, 1, 2, whereas deferred ones record 3 three times.
        addNode()->runAction(CallFunc::create([&] { seenWhenCalled.push_back(prepared); }));
        ++prepared;
    }
    EXPECT_TRUE(seenWhenCalled.empty());
    // A step of no length is enough to run actions that are already due.
    harness.advance(0);
    EXPECT_EQ(seenWhenCalled, (std::vector<int>{3, 3, 3}));
}

TEST_F(ActionTiming, ZeroSecondCallbackFromACallbackWaitsForItToReturn) {
    Node* node = addNode();
    // The inner action is started before the outer note is written, so the notes would swap places
    // if runAction called back at once. Both still fall within the same zero-length step.
    node->runAction(CallFunc::create([&] {
        node->runAction(CallFunc::create([&] { note("inner"); }));
        note("outer returns");
    }));
    harness.advance(0);
    EXPECT_EQ(notes, (std::vector<std::string>{"0.0000 outer returns", "0.0000 inner"}));
}

TEST_F(ActionTiming, ActionRunLaterStartsAtThatMoment) {
    harness.advance(0.7);
    Node* node = addNode();
    // Started at 0.7, so the delay ends at 0.7 + 0.5 = 1.2, in the middle of the single one-second
    // step that follows.
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { note("due"); })));
    harness.advance(1, 1);
    EXPECT_EQ(notes, (std::vector<std::string>{"1.2000 due"}));
}

TEST_F(ActionTiming, NextEventInReportsTimersInstantStepsAndActionEnds) {
    Node* node = addNode();
    // With no action or timer pending the answer is infinity, not zero.
    EXPECT_TRUE(std::isinf(Director::getInstance()->nextEventIn()));
    node->runAction(MoveTo::create(2, {1, 1}));
    EXPECT_DOUBLE_EQ(Director::getInstance()->nextEventIn(), 2);
    node->scheduleOnce([](float) {}, 1.5f, "k");
    EXPECT_DOUBLE_EQ(Director::getInstance()->nextEventIn(), 1.5);
    // Show has no length of its own, yet the moment it is due counts as an event, ahead of the
    // timer at 1.5 and the move's end at 2.
    node->runAction(Sequence::create(DelayTime::create(0.25f), Show::create()));
    EXPECT_DOUBLE_EQ(Director::getInstance()->nextEventIn(), 0.25);
    ASSERT_TRUE(harness.advanceToNextEvent());
    EXPECT_DOUBLE_EQ(harness.now(), 0.25);
    // The timer is next: 1.5 - 0.25 = 1.25 s away, against 1.75 s for the end of the move.
    EXPECT_DOUBLE_EQ(Director::getInstance()->nextEventIn(), 1.25);
}

}  // namespace
}  // namespace engine::test
