/*
 * Starts the application on a 1024 x 768 frame and follows it from the wait scene to the menu, and
 * checks the carpet choice separately. The launch fills ZMShared and the engine singletons with
 * the resource set, scale, search paths and visible size; the test reads them back, runs the
 * resource preparation, then advances the harness to let the scenes change. Since that state
 * outlives the fixture, TearDown() puts back what other tests rely on.
 */
#include "app/AppDelegate.h"
#include "base/ZMBaseCatalogues.h"
#include "base/ZMBaseSQ.h"
#include "base/ZMNativeCallbacks.h"
#include "base/ZMShared.h"
#include "app/ZMWaitScene.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "engine/view.h"
#include "host/native_callbacks.h"
#include "ui/ZMSceneMenu.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WaitSceneCarpet, OutOfRangeSettingsDrawTheFirstCarpet) {
    struct Case {
        int ncarpet;
        std::string file;
        bool repeated;
    };
    // Carpet 1 is a single picture, while 2 and 3 are repeated and come from the common directory.
    // Settings outside 1 to 3, here 0, 7 and -1, fall back to the first carpet.
    const Case cases[] = {{1, "img/carpet/bg_tapis_1.png", false}, {2, "cmn/carpet/bg_tapis_2.png", true},
                          {3, "cmn/carpet/bg_tapis_3.png", true},  {0, "img/carpet/bg_tapis_1.png", false},
                          {7, "img/carpet/bg_tapis_1.png", false}, {-1, "img/carpet/bg_tapis_1.png", false}};
    for (const Case& c : cases) {
        const ZMWaitScene::Carpet carpet = ZMWaitScene::carpetFor(c.ncarpet);
        EXPECT_EQ(carpet.file, c.file) << c.ncarpet;
        EXPECT_EQ(carpet.repeated, c.repeated) << c.ncarpet;
    }
}

// A 1024 x 768 frame on a fresh data directory, with the built asset package.
class Launch : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setPackagePath(RONDA_BINARY_DIR "/package"); }
    void TearDown() override {
        // What the launch connected and emptied, back as the other tests expect it.
        ZMShared::setRemoteNamesSource({});
        host::installNativeCallbacks({});
        ZMNativeCallbacks::setFollowUps({});
        ZMBaseRes1024::getInstance()->initInstance();
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->setPackagePath("");
        engine::TextureCache::getInstance()->setContentScaleFactor(1);
        engine::View::setCurrent(nullptr);
    }
    engine::Node* mainLayer() { return engine::Director::getInstance()->getRunningScene()->getChildByTag(2022); }

    // Declared before the application, so it is built first and destroyed after it.
    engine::Harness harness{{{1024, 768}, {}}};
    AppDelegate app;
};

TEST_F(Launch, StartsTheWaitSceneOnTheChosenSetAndOpensTheMenu) {
    engine::Director* director = engine::Director::getInstance();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ZMShared& shared = *ZMShared::getInstance();
    const std::string writable = harness.writableDirectory();

    // 768 pixels is not above 768: the medium set, scaled by its width ratio.
    EXPECT_EQ(shared.resourceSet, "res1024");
    // 1024 / 480 is about 2.133 pixels to a point.
    EXPECT_FLOAT_EQ(shared.contentScale, 1024.0f / 480);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1024.0f / 480);
    EXPECT_FLOAT_EQ(engine::TextureCache::getInstance()->getContentScaleFactor(), 1024.0f / 480);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{writable + "Resources", writable + "Resources/res1024"}));
    // Fixed height: the whole 320 points, the width following the 4:3 frame.
    EXPECT_FLOAT_EQ(shared.visibleHeight, 320);
    // 320 x 1024 / 768 gives about 426.7 points.
    EXPECT_FLOAT_EQ(shared.visibleWidth, 320.0f * 1024 / 768);
    EXPECT_FLOAT_EQ(shared.centerX, shared.visibleWidth / 2);
    EXPECT_EQ(shared.soundExt, "mp3");
    EXPECT_FALSE(shared.myPlayerId.empty());
    ASSERT_NE(engine::View::getCurrent(), nullptr);
    EXPECT_EQ(engine::View::getCurrent()->getTitle(), "Ronda");

    // The preparation this process would run at its first launch.
    ZMBaseRes1024::getInstance()->initInstance();
    // Called explicitly because another test may already have made the singleton, in which case
    // getInstance() alone would not prepare this fresh directory.
    ZMBaseSQ::getInstance()->initInstance();

    // A step of no time is enough to bring the wait scene up; the menu must follow within the next
    // 0.1 seconds.
    harness.advance(0);
    EXPECT_NE(dynamic_cast<ZMWaitScene*>(mainLayer()), nullptr);
    ASSERT_TRUE(shared.rootNode);
    EXPECT_EQ(shared.rootNode->getChildrenCount(), 10u);

    harness.advance(0.1);
    EXPECT_NE(dynamic_cast<ZMSceneMenu*>(mainLayer()), nullptr);
    // The card size comes from the copied sheet, in points.
    SDL_Surface* sheet = IMG_Load((writable + "Resources/res1024/baraja/bastos1.png").c_str());
    ASSERT_NE(sheet, nullptr);
    // The sheet is five cards wide and two high, and dividing by the scale turns pixels into
    // points. A sheet 1000 pixels wide would give 1000 / 5 / 2.133, about 93.75 points.
    EXPECT_FLOAT_EQ(shared.cardWidth, sheet->w / 5.0f / (1024.0f / 480));
    EXPECT_FLOAT_EQ(shared.cardHeight, sheet->h * 0.5f / (1024.0f / 480));
    SDL_FreeSurface(sheet);
    EXPECT_GT(shared.avatarWidth, 0);
    EXPECT_NE(shared.rootLayer(0)->getChildrenCount(), 0u) << "the carpet";

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
}

}  // namespace
