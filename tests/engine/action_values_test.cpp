// What each action does to its node, part way and at the end.

#include "engine_fixture.h"

#include "engine/actions_compound.h"
#include "engine/actions_ease.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/actions_progress.h"
#include "engine/animation.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace engine::test {
namespace {

// Puts the whole visible state in one string, so a case also fails when an action touches a
// property it should leave alone. Floats are printed so that they read back exactly: "7.3" matches
// just the float nearest to 7.3, which is how the "ends exactly" cases catch a tiny remainder.
std::string stateOf(const Node& n) {
    const Color3B c = n.getColor();
    return fmt::format("pos=({},{}) scale=({},{}) rot={} op={} col=({},{},{}) vis={}", n.getPositionX(),
                       n.getPositionY(), n.getScaleX(), n.getScaleY(), n.getRotation(), n.getOpacity(), c.r, c.g,
                       c.b, n.isVisible() ? 1 : 0);
}

// One row of the table. make builds the action when the test runs, because the table itself is
// initialised before the fixture has set anything up.
struct ValueCase {
    const char* name;
    std::function<Action*()> make;
    double at;  // seconds after the start
    const char* expected;
};

// Every case starts from pos=(10,20) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1.
const ValueCase kValueCases[] = {
    {"MoveTo half", [] { return MoveTo::create(1, {50, 60}); }, 0.5,
     "pos=(30,40) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"MoveTo end", [] { return MoveTo::create(1, {50, 60}); }, 2,
     "pos=(50,60) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"MoveTo of 0 s ends on its first update", [] { return MoveTo::create(0, {3, 4}); }, 0,
     "pos=(3,4) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"MoveBy from the current position", [] { return MoveBy::create(1, {5, -5}); }, 2,
     "pos=(15,15) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"ScaleTo uniform", [] { return ScaleTo::create(1, 0.5f); }, 2,
     "pos=(10,20) scale=(0.5,0.5) rot=30 op=100 col=(10,20,30) vis=1"},
    {"ScaleTo x and y", [] { return ScaleTo::create(1, 3, 4); }, 0.5,
     "pos=(10,20) scale=(2.5,3) rot=30 op=100 col=(10,20,30) vis=1"},
    {"ScaleBy multiplies the current scale", [] { return ScaleBy::create(0.3f, 1.5f, 0.25f); }, 1,
     "pos=(10,20) scale=(3,0.5) rot=30 op=100 col=(10,20,30) vis=1"},
    {"RotateBy adds", [] { return RotateBy::create(1, 90); }, 2,
     "pos=(10,20) scale=(2,2) rot=120 op=100 col=(10,20,30) vis=1"},
    {"RotateTo turns the short way", [] { return RotateTo::create(1, 350); }, 0.5,
     "pos=(10,20) scale=(2,2) rot=10 op=100 col=(10,20,30) vis=1"},
    {"RotateTo ends on the angle", [] { return RotateTo::create(1, 350); }, 2,
     "pos=(10,20) scale=(2,2) rot=350 op=100 col=(10,20,30) vis=1"},
    {"FadeIn starts from the current opacity", [] { return FadeIn::create(1); }, 0.5,
     "pos=(10,20) scale=(2,2) rot=30 op=178 col=(10,20,30) vis=1"},
    {"FadeOut", [] { return FadeOut::create(1); }, 2, "pos=(10,20) scale=(2,2) rot=30 op=0 col=(10,20,30) vis=1"},
    {"FadeTo", [] { return FadeTo::create(1, 200); }, 0.5,
     "pos=(10,20) scale=(2,2) rot=30 op=150 col=(10,20,30) vis=1"},
    {"TintTo", [] { return TintTo::create(1, 210, 120, 30); }, 0.5,
     "pos=(10,20) scale=(2,2) rot=30 op=100 col=(110,70,30) vis=1"},
    {"Blink hides in the first half of a blink", [] { return Blink::create(1, 2); }, 0.1,
     "pos=(10,20) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=0"},
    {"Blink shows in the second half", [] { return Blink::create(1, 2); }, 0.3,
     "pos=(10,20) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"Blink ends as it began", [] { return Blink::create(1, 2); }, 2,
     "pos=(10,20) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"Place, Hide", [] { return Sequence::create(Place::create({7, 8}), Hide::create()); }, 0,
     "pos=(7,8) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=0"},
    {"Spawn runs members together", [] { return Spawn::create(MoveBy::create(1, {10, 0}), FadeTo::create(2, 0)); },
     1, "pos=(20,20) scale=(2,2) rot=30 op=50 col=(10,20,30) vis=1"},
    {"Sequence runs steps in turn", [] { return Sequence::create(MoveBy::create(1, {10, 0}), MoveBy::create(1, {0, 10})); },
     1.5, "pos=(20,25) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"Repeat starts each pass from the current value", [] { return Repeat::create(RotateBy::create(0.5f, 45), 3); }, 5,
     "pos=(10,20) scale=(2,2) rot=165 op=100 col=(10,20,30) vis=1"},
    {"EaseIn bends the curve", [] { return EaseIn::create(MoveBy::create(1, {40, 0}), 2); }, 0.5,
     "pos=(20,20) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"EaseOut bends the other way", [] { return EaseOut::create(MoveBy::create(1, {40, 0}), 0.5f); }, 0.5,
     "pos=(20,20) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"EaseExponentialOut ends exactly", [] { return EaseExponentialOut::create(MoveTo::create(0.3f, {7.3f, 9.1f})); },
     1, "pos=(7.3,9.1) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"EaseBounceIn ends exactly", [] { return EaseBounceIn::create(MoveTo::create(1.3f, {-3.7f, 0.1f})); }, 2,
     "pos=(-3.7,0.1) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
    {"EaseInOut of a repeat keeps the whole turn",
     [] { return EaseInOut::create(Repeat::create(RotateBy::create(0.5f, 3 * 22.5f + 360), 3), 3); }, 2,
     "pos=(10,20) scale=(2,2) rot=1312.5 op=100 col=(10,20,30) vis=1"},
    {"EaseInOut half way", [] { return EaseInOut::create(MoveBy::create(1, {40, 0}), 3); }, 0.5,
     "pos=(30,20) scale=(2,2) rot=30 op=100 col=(10,20,30) vis=1"},
};

// Serves the table through TEST_P and the single tests below through TEST_F. The latter have no
// parameter, so they must not call GetParam().
class ActionValues : public EngineTest, public ::testing::WithParamInterface<ValueCase> {};

// Some expected values need working out. RotateTo from 30 to 350 turns by -40, so half way is 10,
// and the end is written as 350 rather than -10. FadeIn from 100 is at 100 + 155 / 2 = 177.5,
// rounded to 178. EaseIn with rate 2 has covered 0.5 squared, a quarter of the 40 units, so x is
// 20. The eased repeat turns 3 x 427.5 = 1282.5 degrees on top of the first 30.
TEST_P(ActionValues, NodeStateAtTheMoment) {
    Node* node = addNode({10, 20});
    // None of the start values is a neutral 0, 1 or 255, so an action that starts from a default
    // instead of the node's current value gives a different result.
    node->setScale(2);
    node->setRotation(30);
    node->setOpacity(100);
    node->setColor({10, 20, 30});
    node->runAction(GetParam().make());
    // The whole time passes in one step. Cases that look at 2 s for an action of 1 s thereby check
    // that an overshooting step stops at the end value.
    harness.advance(GetParam().at, GetParam().at);
    EXPECT_EQ(stateOf(*node), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "Place, Hide" becomes "Place__Hide". The names
                             // must still differ from each other after this. The cast is needed
                             // because std::isalnum is undefined for negative char values.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A node that shows frames and a percentage, as the drawing layer's sprites and progress
// timers do.
class Gauge : public Node, public FrameDisplay, public PercentageDisplay {
public:
    // Keeps a list of calls instead of the latest frame, so a test can count how often the action
    // sets one.
    void setDisplayFrame(Ref* frame) override { frames.push_back(frame); }
    // The stored value starts at -1, which is no valid percentage, so an action that never sets it
    // is noticed.
    void setPercentage(float p) override { percentage = p; }
    float getPercentage() const override { return percentage; }
    std::vector<Ref*> frames;
    float percentage = -1;
};

TEST_F(ActionValues, AnimateShowsEachFrameInTurnAndEndsOnTheLast) {
    RefPtr<Gauge> gauge = makeAutoreleased<Gauge>();
    scene->addChild(gauge);
    // Plain nodes do as frames, since the test compares pointers and draws nothing.
    std::vector<Ref*> frames = {Node::create(), Node::create(), Node::create()};
    // Three frames of 0.025 s shown twice make an action of 0.15 s.
    gauge->runAction(Animate::create(Animation::create(frames, 0.025f, 2)));
    harness.advance(0.06);  // frames of 1/60 s reach frames 0, 1 and 2 of the first loop
    // The third frame is due from 0.05 to 0.075 s, so at 0.06 s it has been shown and the second
    // loop has not begun.
    EXPECT_EQ(gauge->frames, (std::vector<Ref*>{frames[0], frames[1], frames[2]}));
    harness.advance(1);
    EXPECT_EQ(gauge->frames.back(), frames[2]);
    // More than six updates of 1/60 s fit into 0.15 s, so setting the frame at each update would
    // give a longer list.
    EXPECT_EQ(gauge->frames.size(), 6u) << "each of the 2 x 3 frames is set once, not at every update";
    EXPECT_EQ(gauge->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionValues, ProgressFromToSetsThePercentage) {
    RefPtr<Gauge> gauge = makeAutoreleased<Gauge>();
    scene->addChild(gauge);
    gauge->runAction(ProgressFromTo::create(15, 100, 0));
    // A fifth of the 15 s has passed, so the value has gone from 100 to 80.
    harness.advance(3, 3);
    EXPECT_FLOAT_EQ(gauge->percentage, 80);
    harness.advance(20, 20);
    // The step runs far beyond 15 s and the end value must be exactly 0, hence the exact
    // comparison here and the tolerant one half way.
    EXPECT_EQ(gauge->percentage, 0);
}

TEST_F(ActionValues, SpawnEndsWithItsLongestMember) {
    Node* node = addNode();
    // The callback waits for the 11 s member. Had the first member to finish ended the spawn, the
    // note would read 0.5.
    node->runAction(Sequence::create(Spawn::create(DelayTime::create(0.5f), DelayTime::create(11)),
                                     CallFunc::create([this] { note("spawn over"); })));
    harness.advance(20, 20);
    EXPECT_EQ(notes, (std::vector<std::string>{"11.0000 spawn over"}));
}

TEST_F(ActionValues, RepeatForeverKeepsGoingAndZeroLengthRunsOnce) {
    Node* node = addNode();
    int passes = 0, instant = 0;
    // Passes end at 0.5, 1.0, 1.5 and 2.0, so a single step of 2.2 s has to run four of them.
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++passes; }))));
    // Repeating something of no length would never get past the current moment. The action
    // therefore ends after one pass, which leaves just the timed one running.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++instant; })));
    harness.advance(2.2, 2.2);
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(instant, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// Fades and tints round their channels without the library call; every value they can reach
// must round as std::lround does, the halves and their neighbours above all.
TEST(ChannelRounding, MatchesTheLibrarysRounding) {
    // The ASSERT leaves only this lambda, so the sweep goes on after a mismatch. The hexadecimal
    // form prints the exact float, which a rounded decimal could hide.
    auto expectSame = [](float value) {
        ASSERT_EQ(roundChannel(value), std::lround(value)) << std::hexfloat << value;
    };
    // Runs a little past both ends of the channel range 0 to 255, so values just outside it and
    // the halves below zero are covered too.
    for (int whole = -2; whole <= 257; ++whole)
        for (float centre : {static_cast<float>(whole), whole + 0.5f}) {
            // Walks away from each centre one representable float at a time. Around 0.5 this tries
            // the largest float below the half, where adding 0.5 and cutting off the fraction
            // would round wrongly to 1.
            float up = centre, down = centre;
            for (int step = 0; step < 300; ++step) {
                expectSame(up);
                expectSame(down);
                up = std::nextafter(up, 1000.0f);
                down = std::nextafter(down, -1000.0f);
            }
        }
    // And a spread over every size of float up to 256 (bit patterns, a prime stride apart).
    for (std::uint32_t bits = 0; bits <= 0x43800000u; bits += 997) {
        // Bit patterns of positive floats rise with their value, so equal strides give each power
        // of two a similar share of the samples, the tiny ones included. That makes about 1.1
        // million patterns, each tried with both signs.
        float value;
        // Copying the bytes is the defined way to read an integer's bits as a float; a pointer
        // cast would break the aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        expectSame(value);
        expectSame(-value);
    }
}

}  // namespace
}  // namespace engine::test
