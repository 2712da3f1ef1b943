// Coins besides winning: the daily claim and the spin wheel on their timers, the wheel's draw
// against where it stops, and the rewarded advertisement offered for coins or for an entry.
#include "base/LanguageManager.h"
#include "base/ZMSpinWheelPrizes.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item_image.h"
#include "game/ads_fixture.h"
#include "base/ZMRandom.h"
#include "base/ZMHomeMenu.h"
#include "ui/decisions/spin_draw.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// Milliseconds, the unit of the fixture's clock: 24 × 3,600 × 1,000 = 86,400,000, then a half and
// a twelfth of that.
constexpr std::int64_t kDay = 86'400'000, kHalfDay = 43'200'000, kTwoHours = 7'200'000;

// Adds shortcuts to the menu's spin item, advertisement item and popup panel, and two ways to fix
// a scenario: seedFor picks the wheel's draw, useEntry picks the entry on offer.
class RewardsTest : public ads_test::AdsTest {
protected:
    engine::Node* spinItem(ZMSceneMenu& menu) { return menu.getBottomMenu()->getChildByTag(ZMSceneMenu::kSpinItemTag); }

    // The item is reached through the shared object, so a menu must have been run first. The cast
    // gives null for another type, and callers use the result unchecked.
    engine::MenuItemImage* watchAdItem() {
        return dynamic_cast<engine::MenuItemImage*>(ZMShared::getInstance()->watchAdButton);
    }

    // The panel serves several dialogs and its tag tells which one is up: in these tests 100 is
    // the daily claim and 200 the advertisement offer.
    bool panelShows(ZMSceneMenu& menu, int tag) {
        return menu.getPopupPanel()->isVisible() && menu.getPopupPanel()->getTag() == tag;
    }

    // The text of the panel's message and button captions.
    static std::vector<std::string> panelTexts(ZMSceneMenu& menu) {
        std::vector<std::string> texts;
        // Only direct children are visited; a label nested inside another node would not be
        // listed.
        for (engine::Node* child : menu.getPopupPanel()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
        return texts;
    }

    void tapPanelButton(ZMSceneMenu& menu, int tag) {
        engine::Node* button = menu.getPopupPanel()->getChildByTag(tag);
        // A fatal assertion in a helper leaves only the helper, so after a missing button the
        // calling test goes on to its next line.
        ASSERT_NE(button, nullptr) << "button " << tag;
        harness->advance(0.5);  // the panel has slid in
        tapOn(*button);
    }

    // A seed of the C library generator whose next two values draw (u, v).
    static unsigned seedFor(int u, int v) {
        // The search has no upper limit and ends at the first seed that yields the pair. With 80
        // possible pairs that is a matter of some dozens or hundreds of tries. It leaves the
        // generator two values further on, so the caller must seed again with the result before
        // spinning.
        for (unsigned seed = 1;; ++seed) {
            ZMRandom::seedCRand(seed);
            // u is 0 to 15 and comes first, v is 0 to 4 and comes second. The wheel has to take
            // its values in this order and with no other draw before them, or the seed found here
            // gives a different spin.
            const int a = ZMRandom::cRand() % 16;
            const int b = ZMRandom::cRand() % 5;
            if (a == u && b == v) return seed;
        }
    }

    // A one-entry list with this fee, selected.
    void useEntry(int fee) {
        entry = ZMHomeMenu();
        entry.setNPlayers(2);
        entry.setMizCoins(fee);
        entry.setWinCoins(fee * 2);
        // The list holds a pointer to the fixture's own entry, which lets a test compare a launch
        // request with &entry. The source captures this, so it may be called only while the
        // fixture lives.
        ZMSceneMenu::setListSource([this] { return std::vector<ZMHomeMenu*>{&entry}; });
    }

    ZMHomeMenu entry;
};

// With nothing stored yet, the menu writes the current time as the start of both periods. A new
// player therefore waits a full period before the first claim or spin.
TEST_F(RewardsTest, TheFirstMenuStartsBothPeriodsAndOffersNothing) {
    ZMSceneMenu* menu = runMenu();
    EXPECT_EQ(ZMSharedPrefs::getLong(ZMShared::FREE_COINS_TIME, 0), now);
    EXPECT_EQ(ZMSharedPrefs::getLong(ZMShared::SPIN_TIME, 0), now);
    EXPECT_FALSE(menu->getPopupPanel()->isVisible());
    EXPECT_FALSE(spinItem(*menu)->isVisible());
}

// Runs the menu 1 ms before, exactly at and 1 ms after the end of both periods; only the last may
// offer anything, so the comparison has to be strict.
TEST_F(RewardsTest, TheClaimAndTheSpinAreOfferedOnlyStrictlyAfterTheirPeriods) {
    for (const std::int64_t past : {-1, 0, 1}) {
        const std::int64_t started = now - 10 * kDay;
        ZMSharedPrefs::storeLong(ZMShared::FREE_COINS_TIME, started);
        // The spin's period is half as long, so it starts half a day later to end at the same
        // moment as the claim's: started + 12 h + 12 h = started + 24 h.
        ZMSharedPrefs::storeLong(ZMShared::SPIN_TIME, started + kDay - kHalfDay);
        // Both periods end at started + 1 day; the clock stands `past` ms beyond.
        now = started + kDay + past;
        ZMSceneMenu* menu = runMenu();
        const bool passed = past > 0;
        EXPECT_EQ(panelShows(*menu, 100), passed) << past << " ms after the end";
        // The claim's next period is stored as soon as its dialog appears, without a tap on the
        // button. The spin's start time, checked below, stays put until the wheel is really
        // started.
        EXPECT_EQ(ZMSharedPrefs::getLong(ZMShared::FREE_COINS_TIME, 0), passed ? now : started) << past;
        EXPECT_EQ(spinItem(*menu)->isVisible(), passed) << past;
        EXPECT_EQ(ZMSharedPrefs::getLong(ZMShared::SPIN_TIME, 0), started + kDay - kHalfDay)
            << "showing the item does not use the spin";
    }
}

TEST_F(RewardsTest, TheClaimMustBeTakenAndPaysTheDailyBonusOnce) {
    storeBalance(100);
    // One day and 1 ms ago is the smallest age that still brings up the claim.
    ZMSharedPrefs::storeLong(ZMShared::FREE_COINS_TIME, now - kDay - 1);
    ZMSceneMenu* menu = runMenu();
    ASSERT_TRUE(panelShows(*menu, 100));
    // Without a close cross, and with the overlay present and the list disabled, the claim button
    // is the only way on that this test finds.
    EXPECT_EQ(menu->getPopupPanel()->getChildByTag(30003), nullptr) << "no close cross";
    EXPECT_NE(menu->getDialogLayer()->getChildByTag(ZMSceneMenu::kDialogOverlayTag), nullptr);
    EXPECT_FALSE(menu->isListEventsEnabled());
    engine::Node* claim = menu->getPopupPanel()->getChildByTag(10001);
    ASSERT_NE(claim, nullptr);

    tapPanelButton(*menu, 10001);
    // The daily bonus is 20 coins: 100 + 20 = 120. The label must follow the stored balance at
    // once.
    EXPECT_EQ(balance(), 120);
    EXPECT_EQ(ZMShared::getInstance()->coinsLabel->getString(), "120");
    EXPECT_FALSE(menu->getPopupPanel()->isVisible());
    EXPECT_EQ(menu->getDialogLayer()->getChildByTag(ZMSceneMenu::kDialogOverlayTag), nullptr);
    EXPECT_TRUE(menu->isListEventsEnabled());
    // Taps the place where the button was instead of using tapPanelButton, which looks the button
    // up for an open panel. The node is still read for its centre, so it has to outlive the
    // closing of the dialog.
    harness->tap(centreOf(*claim));
    EXPECT_EQ(balance(), 120) << "a closed dialog pays nothing more";

    // The clock has not moved, so a second menu would offer the claim again if the start time had
    // not been renewed.
    ZMSceneMenu* next = runMenu();
    EXPECT_FALSE(next->getPopupPanel()->isVisible()) << "the next period starts at the claim";
}

// Where the wheel stops after its rotation actions, as the segment under the pin.
int segmentUnderPin(float rotation) {
    // fmod keeps the sign of its first argument, so a wheel turned backwards gives a negative
    // remainder and needs a full turn added. For -45 degrees that is 315, and 315 / 22.5 = segment
    // 14.
    const double turned = std::fmod(static_cast<double>(rotation), 360.0);
    const double segments = (turned < 0 ? turned + 360 : turned) / 22.5;
    const long k = std::lround(segments);
    EXPECT_NEAR(segments, static_cast<double>(k), 1e-3) << "the wheel stops on a segment's middle";
    // A remainder just short of a full turn rounds up to 16, which is segment 0 again: 359.99 /
    // 22.5 is about 15.9996, rounds to 16, and 16 % 16 = 0.
    return static_cast<int>(k % 16);
}

// Goes through all 16 × 5 draws on one menu and compares three things for each: the coins paid,
// the segment the wheel physically stands on, and the time until payment. A last check counts how
// often each prize came up.
TEST_F(RewardsTest, EachOfTheEightyDrawsPaysTheSegmentTheWheelStopsOn) {
    storeBalance(0);
    ZMSceneMenu* menu = runMenu();
    std::map<int, int> timesPaid;
    for (int u = 0; u < 16; ++u) {
        for (int v = 0; v < 5; ++v) {
            // Seeding again is required, because seedFor has already used up the two values the
            // wheel is about to draw.
            ZMRandom::seedCRand(seedFor(u, v));
            const std::int64_t before = balance();
            const double started = harness->now();
            menu->showSpinWheel();
            engine::Node* overlay = menu->getContentLayer()->getChildByTag(ZMSceneMenu::kSpinOverlayTag);
            ASSERT_NE(overlay, nullptr);
            ASSERT_EQ(overlay->getChildren().size(), 2u);
            // The first of the overlay's two children is the wheel. The reference keeps it alive,
            // so its rotation can be read after the payment even if the overlay has let go of it.
            engine::RefPtr<engine::Node> wheel(overlay->getChildren().front());
            // Paid once the rotation has ended.
            ASSERT_TRUE(harness->advanceUntil([&] { return balance() != before; }, 20, 0.05)) << u << "," << v;
            const double paidAfter = harness->now() - started;
            const int k = segmentUnderPin(wheel->getRotation());
            EXPECT_EQ(balance() - before, spinPrizeForSegment(k)) << "u=" << u << " v=" << v;
            ++timesPaid[static_cast<int>(balance() - before)];

            // The wheel makes 3 to 7 turns, at 1.5 s each for 3 turns and 2 s each for more, after
            // 0.5 s of lead-in. So v = 0 pays after 0.5 + 3 × 1.5 = 5 s and v = 4 after 0.5 + 7 ×
            // 2 = 14.5 s, inside the 20 s limit above. The tolerance of 0.06 covers the 0.05 s
            // polling step.
            const int turns = v + 3;
            const double expected = 0.3 + 0.2 + turns * (turns > 3 ? 2.0 : 1.5);
            EXPECT_NEAR(paidAfter, expected, 0.06) << "u=" << u << " v=" << v;
            // The overlay must be gone before the next draw, otherwise the lookup by tag could
            // return the old one.
            ASSERT_TRUE(harness->advanceUntil(
                [&] { return !menu->getContentLayer()->getChildByTag(ZMSceneMenu::kSpinOverlayTag); }, 1, 0.05));
        }
    }
    // The counts add up to 36 + 20 + 8 × 3 = 80, one payment for each draw. They also fix the
    // average payout: 13,850 coins over 80 draws, or 173.125 a spin.
    const std::map<int, int> expected = {{50, 36},  {100, 20}, {150, 3}, {200, 3}, {300, 3}, {350, 3},
                                         {400, 3},  {450, 3},  {500, 3}, {1000, 3}};
    EXPECT_EQ(timesPaid, expected);
}

// Checks the draw function alone, without a menu. The three cases agree with segment = (v + 3) ×
// (u + 1) modulo 16: 3 × 16 = 48 gives 0, 3 × 3 = 9 gives 9, and 4 × 1 = 4 gives 4. The seconds
// are those of a single turn.
TEST_F(RewardsTest, NamedDrawsGiveTheirSegmentPrizeAndDuration) {
    struct Case {
        int u, v, segment, prize;
        float seconds;
    };
    for (const Case c : {Case{15, 0, 0, 50, 1.5f}, Case{2, 0, 9, 1000, 1.5f}, Case{0, 1, 4, 50, 2.0f}}) {
        const ronda::ui::SpinDraw draw = ronda::ui::spinDraw(c.u, c.v);
        EXPECT_EQ(draw.segment, c.segment) << c.u << "," << c.v;
        EXPECT_EQ(draw.prize, c.prize) << c.u << "," << c.v;
        EXPECT_FLOAT_EQ(draw.repeatSeconds, c.seconds) << c.u << "," << c.v;
    }
}

TEST_F(RewardsTest, TheSpinIsUsedWhenTheWheelStartsAndAnInterruptedSpinIsPaidByTheNextMenu) {
    storeBalance(0);
    ZMSharedPrefs::storeLong(ZMShared::SPIN_TIME, now - kHalfDay - 1);
    ZMSceneMenu* menu = runMenu();
    engine::Node* item = spinItem(*menu);
    ASSERT_TRUE(item->isVisible());
    const unsigned seed = seedFor(2, 0);  // 1000 coins
    // Seeded after the menu is built and directly before the tap, so that nothing the menu drew
    // earlier can shift the wheel's two values.
    ZMRandom::seedCRand(seed);
    tapOn(*item);
    EXPECT_FALSE(item->isVisible());
    EXPECT_NE(menu->getContentLayer()->getChildByTag(ZMSceneMenu::kSpinOverlayTag), nullptr);
    // The new period begins when the wheel starts, not when it pays, so leaving during the spin
    // does not win a second one.
    EXPECT_EQ(ZMSharedPrefs::getLong(ZMShared::SPIN_TIME, 0), now);
    EXPECT_TRUE(menu->isDialogOpen()) << "the wheel counts as a dialog";
    // With v = 0 the payment comes 5 s after the start, so one second in the prize must still be
    // outstanding.
    harness->advance(1);
    EXPECT_EQ(balance(), 0) << "still turning";

    // The application ends mid-spin; the next launch builds a new menu.
    now += 1000;
    // Building the menu is enough to pay the outstanding prize; no time passes before the balance
    // is checked.
    runMenu();
    EXPECT_EQ(balance(), 1000);
    // Twenty seconds is well past the end of the interrupted spin, so a late payment by the first
    // wheel, or a second one by the third menu, would show.
    harness->advance(20);
    runMenu();
    EXPECT_EQ(balance(), 1000) << "paid once";
}

// The offer panel opens in all three cases because 10 coins do not cover a fee of 50. What differs
// is its message, which invites to watch only when the remote value allows it and an advertisement
// is loaded.
TEST_F(RewardsTest, AFeeThePlayerCannotPayOffersTheAdvertisementOnlyWhenOneIsReadyAndAllowed) {
    struct Case {
        bool allowed, filled;
        const char* message;
    };
    for (const Case c : {Case{true, true, "ad_watch_play"}, Case{true, false, "coins_not_enough"},
                         Case{false, true, "coins_not_enough"}}) {
        useRemoteValues(c.allowed ? R"({"watchAdIfNotEnough": true})" : R"({"watchAdIfNotEnough": false})");
        sdk::ads::Settings settings;
        settings.fillRate = c.filled ? 1 : 0;
        startAds(settings);
        host::setSettings({.connected = true});
        storeBalance(10);
        useEntry(50);
        ZMSceneMenu* menu = runMenu();
        harness->advance(2.1);  // the menu's ad check
        ASSERT_EQ(AdmobHelper::rewardedVideoAdReady.load(), c.filled);
        menu->touchMenuGamesEvent(menu->getEntryButtons().at(0));
        ASSERT_TRUE(panelShows(*menu, 200));
        const std::string message = LanguageManager::getInstance()->getStringForKey(c.message);
        const auto texts = panelTexts(*menu);
        EXPECT_NE(std::find(texts.begin(), texts.end(), message), texts.end()) << c.message;
        EXPECT_TRUE(menu->getLaunchRequests().empty());
        // Stops the advertisements so that the next case starts them with its own fill rate.
        AdmobHelper::shutdown();
    }
}

// Follows one reward from end to end: offer, page, countdown, reward, launch, then closing the
// page and loading the next advertisement. The fee of 200 is high enough that the launch must wait
// for the reward.
TEST_F(RewardsTest, TooFewCoinsTheOfferThePageTheRewardAndTheEntryLaunched) {
    useRemoteValues(R"({"watchAdIfNotEnough": true})");
    startAds();
    host::setSettings({.connected = true});
    storeBalance(10);
    useEntry(200);
    ZMSceneMenu* menu = runMenu();
    harness->advance(2.1);
    ASSERT_TRUE(AdmobHelper::rewardedVideoAdReady);

    tapOn(*menu->getEntryButtons().at(0));
    ASSERT_TRUE(panelShows(*menu, 200));
    tapPanelButton(*menu, 30001);
    EXPECT_EQ(ZMSharedPrefs::getLong(ZMShared::WATCH_AD_TIME, 0), now);
    EXPECT_FALSE(menu->getPopupPanel()->isVisible());
    EXPECT_TRUE(AdmobHelper::rewardedVideoAdShown);
    // A step of zero seconds runs a frame without moving the countdown, so the page can appear on
    // the menu.
    harness->advance(0);
    ASSERT_NE(adPage(), nullptr) << "the rewarded page is on the menu";
    EXPECT_TRUE(menu->getLaunchRequests().empty()) << "a dear entry waits for the reward";

    // The two steps straddle a five-second countdown: 4.9 s is too early, 4.9 + 0.2 = 5.1 s is
    // past it.
    harness->advance(4.9);
    EXPECT_TRUE(menu->getLaunchRequests().empty()) << "the countdown has not run out";
    harness->advance(0.2);
    // The request need not be there in the same frame as the end of the countdown, so the test
    // waits for it.
    ASSERT_TRUE(waitUntil([&] { return !menu->getLaunchRequests().empty(); })) << "the reward arrives";
    ASSERT_EQ(menu->getLaunchRequests().size(), 1u);
    EXPECT_EQ(menu->getLaunchRequests()[0].entry, &entry);
    EXPECT_EQ(menu->getLaunchRequests()[0].target, ZMLaunchTarget::ComputerTable);
    EXPECT_EQ(balance(), 10) << "an entry reward pays no coins";

    closeAdPage();
    EXPECT_EQ(adPage(), nullptr);
    ASSERT_TRUE(waitUntil([] { return !AdmobHelper::rewardedVideoAdShown; }));
    waitForLoads();
    EXPECT_EQ(AdmobHelper::rewarded()->LoadAdLastResult().status(), sdk::FutureStatus::Complete)
        << "the next advertisement is loaded";
    // Closing the page must not launch the entry a second time.
    EXPECT_EQ(menu->getLaunchRequests().size(), 1u);
}

// When no advertisement can be had, an accepted offer still launches an entry whose fee is below
// 100: 99 launches, 100 does not. An offer made for coins launches nothing however low the fee.
TEST_F(RewardsTest, WithoutAnAdvertisementOnlyACheapEntryIsLaunchedAtOnce) {
    struct Case {
        int fee;
        bool forCoins;
        bool launched;
    };
    for (const Case c : {Case{99, false, true}, Case{100, false, false}, Case{10, true, false}}) {
        sdk::ads::Settings settings;
        settings.fillRate = 0;
        startAds(settings);
        useEntry(c.fee);
        ZMSceneMenu* menu = runMenu();
        // The dialog is opened directly here, so the test sets the entry and the kind of reward
        // that it relies on.
        ZMShared::getInstance()->selectedEntry = &entry;
        ZMShared::getInstance()->rewardIsCoins = c.forCoins;
        menu->watchAdDialog(c.forCoins ? "ad_watch_win" : "ad_watch_play");
        tapPanelButton(*menu, 30001);
        EXPECT_FALSE(AdmobHelper::rewardedVideoAdShown) << c.fee;
        EXPECT_EQ(menu->getLaunchRequests().size(), c.launched ? 1u : 0u) << "fee " << c.fee;
        EXPECT_FALSE(menu->getPopupPanel()->isVisible());
        AdmobHelper::shutdown();
    }
}

TEST_F(RewardsTest, TheWatchAdItemComesAliveStrictlyAfterItsPeriodAndPaysItsCoinsOnce) {
    startAds();
    host::setSettings({.connected = true});
    for (const std::int64_t past : {-1, 0, 1}) {
        // For past = -1 the last advertisement is 1 ms short of two hours old, for 0 exactly two
        // hours, and for 1 it is 1 ms over, the only case that enables the item.
        ZMSharedPrefs::storeLong(ZMShared::WATCH_AD_TIME, now - kTwoHours - past);
        runMenu();
        harness->advance(2.1);
        EXPECT_EQ(watchAdItem()->isEnabled(), past > 0) << past << " ms after the end";
    }
    storeBalance(40);
    // Uses the menu left by the last pass of the loop, the one whose item is enabled.
    ZMSceneMenu* menu = runningMenu();
    menu->touchItemsGamesEvent(watchAdItem());
    ASSERT_TRUE(panelShows(*menu, 200));
    EXPECT_TRUE(ZMShared::getInstance()->rewardIsCoins);
    const auto texts = panelTexts(*menu);
    EXPECT_NE(std::find(texts.begin(), texts.end(), LanguageManager::getInstance()->getStringForKey("ad_watch_win")),
              texts.end());
    tapPanelButton(*menu, 30001);
    EXPECT_FALSE(watchAdItem()->isEnabled()) << "unavailable once used";
    harness->advance(5.5);
    // The reward for coins is 10: 40 + 10 = 50.
    ASSERT_TRUE(waitUntil([] { return balance() == 50; }));
    closeAdPage();
    ASSERT_TRUE(waitUntil([] { return !AdmobHelper::rewardedVideoAdShown; }));
    // Four seconds is longer than the 2.1 s given to the menu's advertisement check elsewhere, so
    // a repeated payment or an item enabled too early would have time to show.
    harness->advance(4);
    EXPECT_EQ(balance(), 50) << "once";
    EXPECT_FALSE(ZMShared::getInstance()->rewardIsCoins);
    EXPECT_TRUE(menu->getLaunchRequests().empty());
    EXPECT_FALSE(watchAdItem()->isEnabled()) << "the period starts again";
}

}  // namespace
