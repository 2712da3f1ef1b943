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

TEST_F(DirectorTest, APoppedSceneReturnsToTheSameInstanceWhichWasPausedMeanwhile) {
    Node* menuNode = addNode();
    menuNode->schedule([this](float) { note("menu check"); }, 2, "updateMenu");
    menuNode->runAction(Sequence::create(DelayTime::create(3), CallFunc::create([this] { note("coins fly"); })));
    harness.advance(2.5);

    Scene* table = Scene::create();
    director().pushScene(table);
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
    RefPtr<Scene> old = scene;
    old->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { note("old scene step"); })));
    director().replaceScene(Scene::create());
    harness.advance(2);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(notes.empty());
    old = nullptr;
}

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
    harness.advance(0.25, 0.25);
    auto* fade = dynamic_cast<TransitionFade*>(director().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getFadeOpacity(), 255);

    harness.advance(0.25, 0.25);
    EXPECT_EQ(director().getRunningScene(), table);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(director().getSceneStackSize(), 2u);
    EXPECT_EQ(notes, (std::vector<std::string>{"0.5000 deal"}));

    director().popScene();
    harness.advance(0);
    EXPECT_EQ(director().getRunningScene(), scene);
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
    director().stopAnimation();
    harness.advance(30);
    EXPECT_DOUBLE_EQ(harness.now(), 0.5);
    director().startAnimation();
    director().mainLoop(30);  // the host's first delta after coming back covers the time away
    EXPECT_TRUE(notes.empty());
    harness.advance(0.5);
    EXPECT_EQ(notes, (std::vector<std::string>{"1.0000 due"}));
}

TEST_F(DirectorTest, EndTakesTheScenesOffTheStage) {
    RefPtr<Node> node = addNode();
    director().end();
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

struct GeometryCase {
    Size frame;
    Size win;
    Vec2 topLeftPixelInWorld;
};

class DirectorGeometry : public EngineTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(DirectorGeometry, FixedHeightShowsTheWholeDesignHeight) {
    director().setFrameSize(GetParam().frame);
    EXPECT_EQ(director().getFrameSize(), GetParam().frame);
    EXPECT_NEAR(director().getVisibleSize().width, GetParam().win.width, 1e-3);
    EXPECT_EQ(director().getVisibleSize().height, 320);
    EXPECT_EQ(director().getVisibleOrigin(), Vec2(0, 0));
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

TEST_F(DirectorTest, ContentScaleFactorIsKeptAsSet) {
    director().setContentScaleFactor(1024.0f / 480);
    EXPECT_FLOAT_EQ(director().getContentScaleFactor(), 1024.0f / 480);
    EXPECT_EQ(director().getWinSize(), Size(480, 320)) << "points do not depend on it";
}

}  // namespace
}  // namespace engine::test
