/*
 * Runs the loading scene on a simulated clock and checks that it asks the installed factory for
 * the competition scene after two seconds, then fades to it.
 */
#include "modes/SplashLoadingScene.h"
#include "base/ZMShared.h"
#include "engine/director.h"
#include "engine/harness.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadingScreen, LeadsToTheCompetitionTwoSecondsAfterItAppears) {
    engine::Harness harness;
    engine::Scene* competition = nullptr;
    SplashLoadingScene::setCompetitionScene([&] {
        competition = engine::Scene::create();
        return competition;
    });
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(SplashLoadingScene::createScene());
    harness.advance(0);
    auto* loading = dynamic_cast<SplashLoadingScene*>(director->getRunningScene()->getChildByTag(2022));
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(dynamic_cast<engine::LayerColor*>(loading->getChildren().front()), nullptr) << "the green screen, below";

    // Stops 0.05 seconds short of the two seconds, when the factory must not have been called.
    harness.advance(1.95);
    EXPECT_EQ(competition, nullptr);
    // Reaches 2.05 seconds, then allows the whole fade plus a small margin, since the running
    // scene is checked after the transition ends.
    harness.advance(0.1 + SplashLoadingScene::kFadeSeconds + 0.05);
    ASSERT_NE(competition, nullptr);
    EXPECT_EQ(director->getRunningScene(), competition);
    SplashLoadingScene::setCompetitionScene({});
}

}  // namespace
