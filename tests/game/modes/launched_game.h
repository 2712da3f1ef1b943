#pragma once
// The game launched headless as the program does, from the start hook through the first-run
// copy and the wait scene to the main menu, on virtual time, with a game list of the test's
// choosing and the random sources fixed so that every match replays the same way.

#include "table/AdmobHelper.h"
#include "app/AppDelegate.h"
#include "base/FirebaseHelper.h"
#include "base/ZMBaseCatalogues.h"
#include "base/ZMBaseSQ.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "host/coins.h"
#include "host/settings.h"
#include "sdk/ad_pages.h"
#include "modes/RondaCPUScene.h"
#include "table/ZMResultDialog.h"
#include "base/ZMRandom.h"
#include "ui/ZMButton.h"
#include "base/ZMHomeMenu.h"
#include "ui/ZMSceneMenu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace modes_test {

class LaunchedGame : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<engine::Harness>();
        engine::FileUtils::getInstance()->setPackagePath(RONDA_BINARY_DIR "/package");
        FirebaseHelper::setServiceOptions({});
        host::setSettings({.connected = false});
        host::forgetReportedCoins();
        AdmobHelper::clearInterstitialRequests();
        engine::AudioEngine::getInstance()->clearRecordedRequests();
        ZMResultDialog::forget();
        ZMShared::getInstance()->selectedEntry = nullptr;
    }

    void TearDown() override {
        // The first-run copy empties the catalogue it used; other tests read it.
        ZMBaseRes480::getInstance()->initInstance();
        ZMSceneMenu::setListSource({});
        // The entries the shared record may still point to go with the test.
        ZMShared::getInstance()->selectedEntry = nullptr;
        ZMRandom::setClock({});
        host::setSettings({});
        harness.reset();
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->setPackagePath("");
    }

    // The menu lists exactly `entries`; the first is the selected one.
    void useList(std::vector<ZMHomeMenu> entries) {
        list = std::move(entries);
        ZMSceneMenu::setListSource([this] {
            std::vector<ZMHomeMenu*> pointers;
            for (ZMHomeMenu& entry : list) pointers.push_back(&entry);
            return pointers;
        });
    }

    static ZMHomeMenu computerEntry(int seats, int fee, int prize) {
        ZMHomeMenu entry;
        entry.setNPlayers(seats);
        entry.setMizCoins(fee);
        entry.setWinCoins(prize);
        entry.setFree(true);  // the menu's own coin check is not under test here
        entry.setScaleIt(true);
        return entry;
    }

    // Start hook to main menu; the menu is returned once it shows.
    ZMSceneMenu* launch(std::uint32_t seed) {
        ZMRandom::seedCRand(seed);
        // Each shuffle seeds itself from the clock; a clock that moves on at each reading keeps
        // the match repeatable without giving every shuffle the same order.
        ZMRandom::setClock([tick = std::int64_t{seed} * 7919]() mutable { return tick += 104729; });
        // The first-run copy runs once per process; each test has a fresh data directory.
        ZMShared::getInstance()->resourceSet = "res480";
        ZMBaseRes480::getInstance()->initInstance();
        ZMBaseSQ::getInstance()->initInstance();
        AppDelegate app;
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        harness->advanceUntil([] { return runningMenu() != nullptr; }, 30, 0);
        harness->advance(1);  // the list settles on its selected entry
        return runningMenu();
    }

    static engine::Node* mainLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? scene->getChildByTag(2022) : nullptr;
    }
    static ZMSceneMenu* runningMenu() { return dynamic_cast<ZMSceneMenu*>(mainLayer()); }
    static RondaCPUScene* runningTable() { return dynamic_cast<RondaCPUScene*>(mainLayer()); }

    // Chooses the menu's selected entry and waits for the table to show.
    RondaCPUScene* chooseSelectedEntry(ZMSceneMenu& menu) {
        tapOn(*menu.getEntryButtons()[menu.getCurrentEntry()]);
        harness->advanceUntil([] { return runningTable() != nullptr && !isInTransition(); }, 5, 0);
        return runningTable();
    }

    static bool isInTransition() { return engine::Director::getInstance()->isInTransition(); }

    void tapOn(const engine::Node& node) {
        const engine::Size size = node.getContentSize();
        harness->tap(node.convertToWorldSpace({size.width * 0.5f, size.height * 0.5f}));
        harness->advance(0);
    }

    // The interstitial loads in real time: when it is ready by the result it shows over the
    // dialog and takes every touch until it is closed.
    void closeAdPageIfShown() {
        if (engine::Node* close = harness->findByTagPath({sdk::ads::kAdPageTag, sdk::ads::kAdCloseTag})) tapOn(*close);
    }

    static std::int64_t balance() { return ZMSharedPrefs::getLong(ZMShared::ON_COINS, -1); }
    static void storeBalance(std::int64_t coins) { ZMSharedPrefs::storeLong(ZMShared::ON_COINS, coins); }
    static engine::Sprite* dialogPanel() { return ZMShared::getInstance()->dialogPanel.get(); }

    // Plays the match to its result: the local player taps one of the cards it may play
    // whenever it may move. The result dialog's key, or empty when none came.
    std::string playToResult();

    // The localised text of `key` as a label child of the dialog panel.
    static engine::Label* panelLabel(const std::string& key);

    std::unique_ptr<engine::Harness> harness;
    std::vector<ZMHomeMenu> list;
};

}  // namespace modes_test
