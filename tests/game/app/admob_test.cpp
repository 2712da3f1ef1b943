// AdmobHelper over the desktop ads service: the consent extra, the interstitial switches, one
// rewarded advertisement at a time, rewards that take effect only on the main thread, and a
// failed start that is retried by the periodic check rather than at once.
#include "base/AdServiceSettings.h"
#include "engine/menu_item_image.h"
#include "engine/user_default.h"
#include "game/ads_fixture.h"
#include "base/ZMRandom.h"
#include "base/ZMHomeMenu.h"

#include <string>
#include <vector>

namespace {

using sdk::FutureStatus;

// Keeps the pages it is asked to show; the test plays them.
class RecordingPresenter : public sdk::ads::Presenter {
public:
    // Returning true reports the page as shown, yet no callback runs until the test calls it, so
    // the ad stays on screen as long as the test wants. Both vectors grow together: the same index
    // means the same ad.
    bool present(sdk::ads::AdFormat format, const sdk::ads::AdPage&, const sdk::ads::PageTexts&, int,
                 Callbacks callbacks) override {
        formats.push_back(format);
        pages.push_back(std::move(callbacks));
        return true;
    }
    std::vector<sdk::ads::AdFormat> formats;
    std::vector<Callbacks> pages;
};

class AdmobTest : public ads_test::AdsTest {
protected:
    // Hands over the presenter the fixture holds at this moment. A test that starts the ads
    // several times puts a new presenter in place first, so that its page count begins at zero.
    void startRecorded(sdk::ads::Settings settings = {}) { startAds(settings, presenter); }

    // Plays the last page to its end (or closes it early) and lets the main thread catch up.
    void finishPage(bool watched) {
        ASSERT_FALSE(presenter->pages.empty());
        const auto& page = presenter->pages.back();
        // Remembered only to be compared with the later pointers, never dereferenced, because the
        // ad that was shown is replaced after it closes.
        const sdk::ads::FullScreenAd* interstitial = AdmobHelper::interstitial();
        const sdk::ads::FullScreenAd* rewarded = AdmobHelper::rewarded();
        page.shown();
        // The reward has to come between shown and closed. Without it the page counts as closed
        // early.
        if (watched) page.earned();
        page.closed();
        // Dismissed, and a fresh ad object in place of the one shown.
        ASSERT_TRUE(waitUntil([&] {
            // Only the ad that was shown gets replaced, and this helper does not know which kind
            // that was, so a change in either pointer will do.
            return !AdmobHelper::rewardedVideoAdShown && !AdmobHelper::interstitialAdShown &&
                   (AdmobHelper::interstitial() != interstitial || AdmobHelper::rewarded() != rewarded);
        }));
        // The replacement has to finish loading before the test can show another ad.
        waitForLoads();
    }

    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
};

TEST_F(AdmobTest, OnlyANonPersonalisedConsentAddsTheExtra) {
    const std::string adapter = "com/google/ads/mediation/admob/AdMobAdapter";
    // The match is exact and case-sensitive: the lower-case spelling and the empty string add
    // nothing.
    for (const char* consent : {"NON_PERSONALIZED", "UNKNOWN", "PERSONALIZED", "non_personalized", ""}) {
        engine::UserDefault::getInstance()->setStringForKey("CONSENT_NPA", consent);
        const sdk::ads::AdRequest request = AdmobHelper::createAdRequest();
        if (std::string(consent) == "NON_PERSONALIZED") {
            ASSERT_EQ(request.extras.count(adapter), 1u);
            EXPECT_EQ(request.extras.at(adapter), (std::map<std::string, std::string>{{"npa", "1"}}));
        } else {
            EXPECT_TRUE(request.extras.empty()) << '"' << consent << '"';
        }
    }
}

TEST_F(AdmobTest, AdRandToShowShowsAtAMatchResultExactlyWhenTheDrawDividesByIt) {
    struct Case {
        const char* values;
        int divisor;  // 0: every result
    };
    // Zero and negative values mean every result shows, so no draw is ever divided by zero.
    for (const Case c : {Case{R"({"AD_RAND_TO_SHOW": 3})", 3}, Case{R"({"AD_RAND_TO_SHOW": 0})", 0},
                         Case{R"({"AD_RAND_TO_SHOW": -2})", 0}}) {
        useRemoteValues(c.values);
        presenter = std::make_shared<RecordingPresenter>();
        startRecorded();
        constexpr int kResults = 30;
        // The same seed is used twice: this pass predicts the outcome and the second replays the
        // same draws through showInterstitial. With divisor 3 a draw of 9 shows an ad and a draw
        // of 10 does not. The prediction holds only while each call takes exactly one draw and
        // nothing else draws in between.
        ZMRandom::seedCRand(11);
        int expected = 0;
        for (int i = 0; i < kResults; ++i) expected += c.divisor == 0 || ZMRandom::cRand() % c.divisor == 0;
        ZMRandom::seedCRand(11);
        for (int i = 0; i < kResults; ++i) {
            const std::size_t before = presenter->pages.size();
            AdmobHelper::showInterstitial(1);
            // An ad left on screen would block the following shows and make the count too low, so
            // each page is closed at once.
            if (presenter->pages.size() > before) finishPage(false);
        }
        EXPECT_EQ(static_cast<int>(presenter->pages.size()), expected) << c.values;
        if (c.divisor == 3) {
            // Thirty results should give about ten ads. Accepting 5 to 17 proves that the seed
            // yields both outcomes, so that the comparison above means something.
            EXPECT_GT(expected, 4) << "about one in three";
            EXPECT_LT(expected, 18) << "about one in three";
        }
        // Ends the service here so that the next case starts it again with its own values and
        // presenter.
        AdmobHelper::shutdown();
    }
}

TEST_F(AdmobTest, TheRemoteSwitchesDecideTheInterstitialsOnLeavingAndAtTheBeginning) {
    struct Case {
        const char* values;
        int kind;
        bool shows;
    };
    // Kind 2 obeys HIDE_AD_ONBACK and kind 0 obeys HIDE_AD_ONBEGIN. Kind 1, a match result, is
    // shown here with neither key set.
    for (const Case c : {Case{R"({"HIDE_AD_ONBACK": true})", 2, false}, Case{R"({"HIDE_AD_ONBACK": false})", 2, true},
                         Case{R"({"HIDE_AD_ONBEGIN": true})", 0, false}, Case{R"({"HIDE_AD_ONBEGIN": false})", 0, true},
                         Case{R"({})", 1, true}}) {
        useRemoteValues(c.values);
        presenter = std::make_shared<RecordingPresenter>();
        startRecorded();
        AdmobHelper::showInterstitial(c.kind);
        EXPECT_EQ(presenter->pages.size(), c.shows ? 1u : 0u) << c.values << " kind " << c.kind;
        // The page is never played, so the flag stays set after a successful show until the
        // shutdown.
        EXPECT_EQ(AdmobHelper::interstitialAdShown.load(), c.shows);
        AdmobHelper::shutdown();
    }
}

TEST_F(AdmobTest, ADismissedInterstitialIsCountedAndTheNextOneLoads) {
    startRecorded();
    sdk::ads::InterstitialAd* first = AdmobHelper::interstitial();
    AdmobHelper::showInterstitial(1);
    // Ignored because the first page has not been closed. It must not add to the dismissals
    // either, which is why one is expected below.
    AdmobHelper::showInterstitial(1);
    ASSERT_EQ(presenter->pages.size(), 1u) << "none while one is on screen";
    finishPage(false);
    EXPECT_EQ(AdmobHelper::interstitialDismissals(), 1);
    EXPECT_FALSE(AdmobHelper::interstitialAdShown);
    ASSERT_NE(AdmobHelper::interstitial(), first) << "a fresh ad object";
    // finishPage has already waited for this load, so the status can be checked at once.
    EXPECT_EQ(AdmobHelper::interstitial()->LoadAdLastResult().status(), FutureStatus::Complete);
    AdmobHelper::showInterstitial(1);
    EXPECT_EQ(presenter->pages.size(), 2u);
}

TEST_F(AdmobTest, ASecondRewardedShowWhileOneIsOnScreenShowsNothingAndPaysOnce) {
    startRecorded();
    storeBalance(100);
    ZMShared::getInstance()->rewardIsCoins = true;
    AdmobHelper::showRewardedVideo();
    AdmobHelper::showRewardedVideo();
    ASSERT_EQ(presenter->pages.size(), 1u);
    EXPECT_EQ(presenter->formats[0], sdk::ads::AdFormat::Rewarded);
    finishPage(true);
    // The result is not checked here: if the reward never comes, the balance check below fails and
    // shows the amount.
    waitUntil([] { return balance() != 100; });
    EXPECT_EQ(balance(), 110);
    // Gives a second payment time to arrive. The reward is 10 coins, so paying twice would make
    // the balance 120.
    harness->advance(1);
    EXPECT_EQ(balance(), 110);
}

TEST_F(AdmobTest, TheRewardArrivesOnTheServiceThreadAndTakesEffectOnlyOnTheMainThread) {
    startRecorded();
    storeBalance(100);
    ZMShared::getInstance()->rewardIsCoins = true;
    AdmobHelper::showRewardedVideo();
    ASSERT_EQ(presenter->pages.size(), 1u);
    // The callbacks are called by hand because finishPage runs the main-thread queue while it
    // waits, which would apply the reward before it could be seen pending.
    presenter->pages[0].shown();
    // Clears what showing the page may have queued, so that the work found below comes from the
    // reward.
    harness->runMainThreadQueue();
    presenter->pages[0].earned();
    // This wait only watches the queue and runs nothing from it, so the balance is still untouched
    // afterwards.
    ASSERT_TRUE(waitForMainThreadWork()) << "the service's thread hands the reward over";
    EXPECT_EQ(balance(), 100) << "nothing changes off the main thread";
    EXPECT_TRUE(ZMShared::getInstance()->rewardIsCoins);
    harness->runMainThreadQueue();
    EXPECT_EQ(balance(), 110);
    // Granting the coins also clears the choice, so it does not carry over to the next reward.
    EXPECT_FALSE(ZMShared::getInstance()->rewardIsCoins);
}

TEST_F(AdmobTest, WhatAWatchedRewardGrants) {
    struct Case {
        const char* name;
        bool forCoins, withEntry;
        std::int64_t coins;
        bool launched;
    };
    // A choice of coins wins even with an entry selected. Without that choice the entry is
    // launched and the balance stays at 100. With neither, the 10 coins are paid all the same.
    for (const Case c : {Case{"for coins", true, true, 110, false}, Case{"for the entry", false, true, 100, true},
                         Case{"nothing chosen", false, false, 110, false}}) {
        std::vector<ZMSceneMenu::LaunchRequest> launches;
        // Collects launch requests in place of carrying them out, so the test can count them and
        // see which entry was passed.
        ZMSceneMenu::setLauncher([&](const ZMSceneMenu::LaunchRequest& request) { launches.push_back(request); });
        presenter = std::make_shared<RecordingPresenter>();
        startRecorded();
        storeBalance(100);
        ZMHomeMenu entry;
        entry.setNPlayers(3);
        ZMShared& shared = *ZMShared::getInstance();
        // ZMShared is one object for the whole process, so every case sets these fields itself and
        // inherits nothing from the case before.
        shared.launching = false;
        shared.selectedEntry = c.withEntry ? &entry : nullptr;
        shared.rewardIsCoins = c.forCoins;
        AdmobHelper::showRewardedVideo();
        finishPage(true);
        harness->runMainThreadQueue();
        EXPECT_EQ(balance(), c.coins) << c.name;
        ASSERT_EQ(launches.size(), c.launched ? 1u : 0u) << c.name;
        if (c.launched) {
            EXPECT_EQ(launches[0].entry, &entry);
            EXPECT_EQ(ZMSharedPrefs::getInteger("nbusers", 0), 3) << "the seats of the entry";
        }
        // The entry is local to this pass of the loop, so the shared pointer must be cleared
        // before the entry is destroyed.
        shared.selectedEntry = nullptr;
        AdmobHelper::shutdown();
    }
}

TEST_F(AdmobTest, AFailedLoadTurnsTheOfferOffAndIsRetriedByTheNextCheckOnly) {
    sdk::ads::Settings settings;
    // Makes the service fail while starting, before any ad can load.
    settings.failInitialize = true;
    startRecorded(settings);
    runMenu();
    sdk::ads::RewardedAd* failed = AdmobHelper::rewarded();
    ASSERT_NE(failed, nullptr);
    // No retry by itself.
    for (int i = 0; i < 10; ++i) {
        // Ten steps give one second of game time and at least 50 ms of real time, so a retry from
        // a scheduled callback or from the service's thread would have its chance to show up.
        harness->advance(0.1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(AdmobHelper::rewarded(), failed);

    // Called directly instead of waiting for the periodic check to come round.
    AdmobHelper::updateState();
    EXPECT_FALSE(AdmobHelper::rewardedVideoAdReady);
    EXPECT_NE(AdmobHelper::rewarded(), failed) << "the check starts the rewarded ad over";
    // The cast gives null both when no button is set and when it is of another type, so the
    // assertion below covers the two.
    auto* item = dynamic_cast<engine::MenuItemImage*>(ZMShared::getInstance()->watchAdButton);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    // With no rewarded ad ready this must neither open a page nor set the shown flag, since no
    // page would ever close to clear it.
    AdmobHelper::showRewardedVideo();
    EXPECT_TRUE(presenter->pages.empty());
    EXPECT_FALSE(AdmobHelper::rewardedVideoAdShown);
}

TEST_F(AdmobTest, TheDesktopDocumentSetsTheServiceWithinBounds) {
    sdk::ConfigValues values;
    EXPECT_EQ(adServiceSettings(values).rewardedSeconds, 5) << "defaults without keys";
    EXPECT_DOUBLE_EQ(adServiceSettings(values).fillRate, 1.0);
    // Above the upper bound, so it comes back as 1.0. The reward time of 0 below is raised to 1
    // second, while the delay of 250 ms is kept as it is.
    values.emplace("DESKTOP_ADS_FILL_RATE", sdk::ConfigValue(1.7));
    values.emplace("DESKTOP_ADS_LOAD_DELAY_MS", sdk::ConfigValue(std::int64_t{250}));
    values.emplace("DESKTOP_ADS_FAIL_START", sdk::ConfigValue(true));
    values.emplace("DESKTOP_ADS_FAIL_LOADS", sdk::ConfigValue(true));
    values.emplace("DESKTOP_ADS_REWARD_SECONDS", sdk::ConfigValue(std::int64_t{0}));
    const sdk::ads::Settings settings = adServiceSettings(values);
    EXPECT_DOUBLE_EQ(settings.fillRate, 1.0);
    EXPECT_EQ(settings.loadDelay, std::chrono::milliseconds(250));
    EXPECT_TRUE(settings.failInitialize);
    EXPECT_TRUE(settings.failLoads);
    EXPECT_EQ(settings.rewardedSeconds, 1);
}

}  // namespace

namespace {

TEST_F(AdmobTest, OnlyADebugBuildRegistersTheTestDevices) {
    // The device list lives in the shared object and would outlast this test, so it is copied here
    // and put back at the end.
    const std::vector<std::string> kept = ZMShared::getInstance()->testDevices;
    const std::vector<std::string> devices{"device-1", "device-2"};
    for (const bool debug : {true, false}) {
        // Set before the ads start. Both passes use the same device list, so debugMode alone
        // decides whether it is registered.
        host::setSettings({.connected = false, .debugMode = debug});
        ZMShared::getInstance()->testDevices = devices;
        startRecorded();
        ASSERT_NE(AdmobHelper::service(), nullptr);
        ASSERT_TRUE(waitUntil(
            [] { return AdmobHelper::service()->InitializeLastResult().status() == FutureStatus::Complete; }));
        if (debug) {
            // A list that should appear can be waited for. One that should stay empty cannot, so
            // the other branch lets at least 50 ms pass while running the main-thread queue.
            waitUntil([] { return !AdmobHelper::service()->GetRequestConfiguration().testDeviceIds.empty(); });
        } else {
            // Time for the start's follow-up to reach the main thread and run.
            for (int i = 0; i < 10; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                harness->runMainThreadQueue();
            }
        }
        const std::vector<std::string> expected = debug ? devices : std::vector<std::string>{};
        EXPECT_EQ(AdmobHelper::service()->GetRequestConfiguration().testDeviceIds, expected)
            << (debug ? "debug" : "release");
        AdmobHelper::shutdown();
    }
    ZMShared::getInstance()->testDevices = kept;
}

}  // namespace
