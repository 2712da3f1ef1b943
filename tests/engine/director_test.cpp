// The scene stack, transitions, the frame loop and the screen geometry.

#include "engine_fixture.h"

#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/transition.h"

namespace engine::test {
namespace {

Director& director() { return *Director::getInstance(); }

using DirectorTest = EngineTest;

// The timer and the delay must stop while their scene is off the stage and go on with the time
// they had left. At 2.5 s the delay has 0.5 s to go and the timer 1.5 s. The table then takes 10
// s, so after the return at 12.5 s they fire at 13 and 14.
TEST_F(DirectorTest, APoppedSceneReturnsToTheSameInstanceWhichWasPausedMeanwhile) {
    Node* menuNode = addNode();
    menuNode->schedule([this](float) { note("menu check"); }, 2, "updateMenu");
    menuNode->runAction(Sequence::create(DelayTime::create(3), CallFunc::create([this] { note("coins fly"); })));
    harness.advance(2.5);

    Scene* table = Scene::create();
    director().pushScene(table);
    // A push only takes effect in a frame, so a frame of no length makes the switch without moving
    // the clock.
    harness.advance(0);
    EXPECT_EQ(director().getRunningScene(), table);
    EXPECT_FALSE(scene->isRunning());
    harness.advance(10);

    director().popScene();
    harness.advance(0);
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_TRUE(menuNode->isRunning());
    harness.advance(2);
    EXPECT_EQ(notes, (std::vector<std::string>{"2.0000 menu check", "13.0000 coins fly", "14.0000 menu check"}));
}

TEST_F(DirectorTest, SceneChangesAskedForDuringAFrameTakeEffectAtItsEnd) {
    Scene* menu = Scene::create();
    Scene* seenInCallback = nullptr;
    // The action runs inside the frame, so the callback still sees the old scene after asking for
    // the new one. Code that is running never has its scene swapped under it.
    addNode()->runAction(CallFunc::create([&] {
        director().replaceScene(menu);
        seenInCallback = director().getRunningScene();
    }));
    harness.advance(0);
    EXPECT_EQ(seenInCallback, scene);
    EXPECT_EQ(director().getRunningScene(), menu);
    EXPECT_EQ(director().getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, ReplacingASceneCleansItUp) {
    // The fixture's pointer does not own the scene. This reference keeps it alive after the
    // director lets go, so its state can still be read below.
    RefPtr<Scene> old = scene;
    old->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { note("old scene step"); })));
    director().replaceScene(Scene::create());
    // The advance runs past the action's 1 s delay, so the empty notes show that it was removed
    // and not merely still waiting.
    harness.advance(2);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(notes.empty());
    old = nullptr;
}

// During the fade the transition itself is the running scene, with the old and the new scene both
// on stage. Only when its length is over does the new scene become the running one and the old one
// leave.
TEST_F(DirectorTest, FadeTransitionPutsTheNewSceneOnStageAtOnceAndHandsOverAfterItsLength) {
    Scene* table = Scene::create();
    Node* dealer = Node::create();
    table->addChild(dealer);
    dealer->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { note("deal"); })));
    director().pushScene(TransitionFade::create(0.5f, table));
    harness.advance(0);
    ASSERT_TRUE(director().isInTransition());
    EXPECT_TRUE(table->isRunning()) << "actions made while building the scene start with the fade";
    EXPECT_TRUE(scene->isRunning()) << "the old scene stays until the end";
    // The second argument is the length of a frame, so this is a single step to the middle of the
    // fade, where the covering colour is fully opaque: 255.
    harness.advance(0.25, 0.25);
    auto* fade = dynamic_cast<TransitionFade*>(director().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getFadeOpacity(), 255);

    harness.advance(0.25, 0.25);
    EXPECT_EQ(director().getRunningScene(), table);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_FALSE(scene->isRunning());
    // The fade does not stay on the stack after the handover; what is left is the old scene and
    // the table above it.
    EXPECT_EQ(director().getSceneStackSize(), 2u);
    // The dealer's 0.5 s delay started with the fade, so it ends with it. Had it started at the
    // handover, nothing would be noted yet.
    EXPECT_EQ(notes, (std::vector<std::string>{"0.5000 deal"}));

    director().popScene();
    harness.advance(0);
    EXPECT_EQ(director().getRunningScene(), scene);
}

// Whether a transition runs follows the running scene through a fade and its end, a plain
// scene pushed, a fade that ends the director and the director made again.
TEST_F(DirectorTest, InTransitionFollowsTheRunningScene) {
    Scene* table = Scene::create();
    director().replaceScene(TransitionFade::create(0.5f, table));
    harness.advance(0.25, 0.25);
    EXPECT_TRUE(director().isInTransition());
    // The first of these two 0.25 s frames completes the 0.5 s fade, and the second runs with the
    // table alone.
    harness.advance(0.5, 0.25);
    EXPECT_EQ(director().getRunningScene(), table);
    EXPECT_FALSE(director().isInTransition());
    director().pushScene(TransitionFade::create(0.5f, Scene::create()));
    harness.advance(0);
    EXPECT_TRUE(director().isInTransition());
    // A plain scene pushed over a fade that has not finished becomes the running scene, so the
    // answer must turn false although no fade reached its end.
    director().pushScene(Scene::create());
    harness.advance(0);
    EXPECT_FALSE(director().isInTransition());

    director().replaceScene(TransitionFade::create(0.5f, Scene::create()));
    harness.advance(0);
    ASSERT_TRUE(director().isInTransition());
    // Ending is also put off to the next frame, which must clear the transition state along with
    // the running scene.
    director().end();
    harness.advance(0);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_FALSE(director().isInTransition());
    director().reset();
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(DirectorTest, AReplacingFadeCleansUpTheOldSceneAtTheEnd) {
    RefPtr<Scene> old = scene;
    old->schedule([this](float) { note("old tick"); }, 0.4f, "tick");
    Scene* bracket = Scene::create();
    director().replaceScene(TransitionFade::create(0.5f, bracket));
    harness.advance(2);
    EXPECT_EQ(director().getRunningScene(), bracket);
    EXPECT_EQ(director().getSceneStackSize(), 1u);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(notes, (std::vector<std::string>{"0.4000 old tick"})) << "runs during the fade, not after";
    old = nullptr;
}

TEST_F(DirectorTest, TimeAwayFromTheFrameLoopNeverReachesActions) {
    addNode()->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { note("due"); })));
    harness.advance(0.5);
    // While stopped, the harness's clock stands still too: 30 s asked for leave it at 0.5.
    director().stopAnimation();
    harness.advance(30);
    EXPECT_DOUBLE_EQ(harness.now(), 0.5);
    director().startAnimation();
    // This delta is dropped. If it were passed on, the delay with 0.5 s left would end here and
    // not at 1.0 on the harness's clock.
    director().mainLoop(30);  // the host's first delta after coming back covers the time away
    EXPECT_TRUE(notes.empty());
    harness.advance(0.5);
    EXPECT_EQ(notes, (std::vector<std::string>{"1.0000 due"}));
}

TEST_F(DirectorTest, EndTakesTheScenesOffTheStage) {
    RefPtr<Node> node = addNode();
    director().end();
    // The end is only asked for at this point; the node stays on stage until the frame below. The
    // reference taken above keeps it readable afterwards.
    EXPECT_TRUE(node->isRunning());
    harness.advance(0);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(director().getRunningScene(), nullptr);
}

TEST_F(DirectorTest, EndingDuringAFadeTakesBothScenesOffTheStage) {
    RefPtr<Scene> menu = scene;
    RefPtr<Scene> table = Scene::create();
    director().pushScene(TransitionFade::create(0.5f, table));
    // At 0.1 s of a 0.5 s fade both scenes are on stage, so ending has to take down the incoming
    // one as well as the one it was replacing.
    harness.advance(0.1);
    director().end();
    harness.advance(0);
    EXPECT_FALSE(table->isRunning());
    EXPECT_FALSE(menu->isRunning());
}

TEST_F(DirectorTest, PoppingTheLastSceneEnds) {
    director().popScene();
    harness.advance(0);
    EXPECT_TRUE(director().hasEnded());
}

// A frame in pixels with the layout size it must give. The height is fixed at 320 points and the
// width follows the frame's shape: 1280 x 720 gives 1280 / 720 * 320, about 568.9.
struct GeometryCase {
    Size frame;
    Size win;
    Vec2 topLeftPixelInWorld;
};

class DirectorGeometry : public EngineTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(DirectorGeometry, FixedHeightShowsTheWholeDesignHeight) {
    director().setFrameSize(GetParam().frame);
    // Scenes laid out from now on, for the frame's shape (the running one keeps its own).
    director().releaseLayout();
    EXPECT_EQ(director().getFrameSize(), GetParam().frame);
    EXPECT_NEAR(director().getVisibleSize().width, GetParam().win.width, 1e-3);
    EXPECT_EQ(director().getVisibleSize().height, 320);
    EXPECT_EQ(director().getVisibleOrigin(), Vec2(0, 0));
    // Frame pixels count down from the top left and world points up from the bottom left, so pixel
    // (0, 0) is at y = 320 and the opposite corner at y = 0.
    const Vec2 p = director().convertFrameToWorld({0, 0});
    EXPECT_NEAR(p.x, GetParam().topLeftPixelInWorld.x, 1e-3);
    EXPECT_NEAR(p.y, GetParam().topLeftPixelInWorld.y, 1e-3);
    const Vec2 q = director().convertFrameToWorld({GetParam().frame.width, GetParam().frame.height});
    EXPECT_NEAR(q.x, GetParam().win.width, 1e-3);
    EXPECT_NEAR(q.y, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Frames, DirectorGeometry,
                         ::testing::Values(GeometryCase{{480, 320}, {480, 320}, {0, 320}},
                                           GeometryCase{{1280, 720}, {1280.0f / 720 * 320, 320}, {0, 320}},
                                           GeometryCase{{2048, 1536}, {2048.0f / 1536 * 320, 320}, {0, 320}},
                                           GeometryCase{{960, 640}, {480, 320}, {0, 320}}));

// A frame that changes under a running scene: the scene keeps the size it was laid out for,
// drawn as large as fits and centred, until the layout is released for the new shape.
TEST_F(DirectorTest, AResizedFrameKeepsTheRunningLayoutScaledToFitAndCentred) {
    struct Case {
        Size frame;
        float pixelsPerPoint;
        Vec2 offset;  // pixels from the left and the bottom
    };
    // Laid out at 960 x 640 pixels: 480 x 320 points.
    const Case cases[] = {
        {{800, 600}, 800.0f / 480, {0, (600 - 320 * 800.0f / 480) / 2}},
        {{1280, 800}, 2.5f, {(1280 - 480 * 2.5f) / 2, 0}},
        {{1920, 1080}, 1080.0f / 320, {(1920 - 480 * 1080.0f / 320) / 2, 0}},
    };
    // The scale is the smaller of width / 480 and height / 320. For 800 x 600 that is 1.667 rather
    // than 1.875, so the layout is 533.3 pixels high with 33.3 left above and below. For 1280 x
    // 800 it is 2.5, so 1200 pixels wide with 40 left on each side.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frame.width << "x" << c.frame.height);
        // Each case ends with a layout made for its own frame, so the 480 x 320 layout has to be
        // made again before the next resize.
        director().setFrameSize({960, 640});
        director().releaseLayout();
        int told = 0;
        // Added only after the starting size is set, so that change is not counted. The callback
        // refers to a local of this loop and must be removed before the pass ends.
        const int observer = director().addFrameSizeObserver([&told] { ++told; });
        director().setFrameSize(c.frame);
        director().setFrameSize(c.frame);
        director().removeFrameSizeObserver(observer);
        EXPECT_EQ(told, 1) << "told of changes only";
        EXPECT_TRUE(director().isLayoutKept());
        EXPECT_EQ(director().getWinSize(), Size(480, 320));
        EXPECT_NEAR(director().getPixelsPerPoint(), c.pixelsPerPoint, 1e-3);
        EXPECT_NEAR(director().getFrameOffset().x, c.offset.x, 1e-3);
        EXPECT_NEAR(director().getFrameOffset().y, c.offset.y, 1e-3);
        // The frame's centre is the layout's centre; its corners lie in the bars or on the edge.
        const Vec2 centre = director().convertFrameToWorld({c.frame.width / 2, c.frame.height / 2});
        EXPECT_NEAR(centre.x, 240, 1e-3);
        EXPECT_NEAR(centre.y, 160, 1e-3);
        const Vec2 topLeft = director().convertFrameToWorld({0, 0});
        // For 800 x 600 the corner lies 33.3 pixels above the layout, 20 points at that scale, so
        // it maps to (0, 340). For 1280 x 800 it maps to (-16, 320).
        EXPECT_LE(topLeft.x, 0.001f);
        EXPECT_GE(topLeft.y, 319.999f);

        director().releaseLayout();
        // Released, the layout fills the frame again and no bars remain: 800 x 600 gives a width
        // of 426.7 points.
        EXPECT_NEAR(director().getWinSize().width, c.frame.width / c.frame.height * 320, 1e-3);
        EXPECT_NEAR(director().getFrameOffset().x, 0, 1e-3);
        EXPECT_NEAR(director().getFrameOffset().y, 0, 1e-3);
    }
}

TEST_F(DirectorTest, ContentScaleFactorIsKeptAsSet) {
    director().setContentScaleFactor(1024.0f / 480);
    EXPECT_FLOAT_EQ(director().getContentScaleFactor(), 1024.0f / 480);
    EXPECT_EQ(director().getWinSize(), Size(480, 320)) << "points do not depend on it";
}

}  // namespace
}  // namespace engine::test
