// Coin settlement and the result dialog's prize over the launched game's menu and table.

#include "engine/audio_engine.h"
#include "engine/label.h"
#include "engine/menu_item_image.h"
#include "engine/particle_presets.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "base/LanguageManager.h"
#include "game/modes/launched_game.h"
#include "host/call_record.h"
#include "host/coins.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"
#include "table/decisions/result_look.h"
#include "base/ZMNumberFormat.h"

#include <algorithm>

namespace modes_test {
namespace {

// Each test starts with the menu launched on a list of one computer entry. The accessors fetch the
// singletons on every call, and balances are set through storeBalance before the controller is
// asked to act.
class Coins : public LaunchedGame {
protected:
    void SetUp() override {
        LaunchedGame::SetUp();
        useList({computerEntry(2, 50, 100)});
        ASSERT_NE(launch(1), nullptr);
    }
    static ZMShared& shared() { return *ZMShared::getInstance(); }
    static ZMFunctions& controller() { return *ZMFunctions::getInstance(); }
};

TEST_F(Coins, TheLabelShowsGroupedDigitsAndTheHostGetsPlainOnes) {
    storeBalance(1234567);
    controller().onUpdateLabelCoins(false);
    const ZMShared& s = shared();
    EXPECT_EQ(s.coinsLabel->getString(), "1,234,567");
    EXPECT_EQ(host::lastReportedCoins(), "1234567");
    // The bar is as wide as its icon and its label plus 20, so it has to be resized whenever the
    // number of digits changes.
    EXPECT_FLOAT_EQ(s.coinsBar->getContentSize().width,
                    s.coinIcon->getContentSize().width + s.coinsLabel->getContentSize().width + 20);
    EXPECT_FLOAT_EQ(s.coinIcon->getPositionY(), s.visibleHeight - 20);
}

TEST_F(Coins, TheFeeIsTakenFromTheBalanceNeverBelowZero) {
    ZMHomeMenu entry = computerEntry(2, 50, 100);
    struct Case {
        std::int64_t before;
        ZMHomeMenu* selected;
        std::int64_t after;
    };
    // The entry's fee is 50: 1000 leaves 950, while 30 stops at 0 and not at -20. Without a
    // selected entry no fee is taken. That row comes last, which also leaves the shared pointer
    // null and not aimed at the local entry.
    const Case cases[] = {{30, &entry, 0}, {1000, &entry, 950}, {30, nullptr, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << (c.selected ? " with an entry" : " without an entry"));
        storeBalance(c.before);
        shared().selectedEntry = c.selected;
        EXPECT_EQ(controller().onLoseCoins(), c.after);
        EXPECT_EQ(balance(), c.after);
        EXPECT_EQ(shared().coinsLabel->getString(), dotted(c.after));
    }
}

TEST_F(Coins, BonusesAndRewardsAddToTheBalanceAndFlyCoins) {
    storeBalance(100);
    controller().onDailyCoins();
    EXPECT_EQ(balance(), 100 + FirebaseHelper::getInstance()->getCoinsDailyBonus());
    controller().onRewardCoins(35);
    EXPECT_EQ(balance(), 135 + FirebaseHelper::getInstance()->getCoinsDailyBonus());
    // Flying coins are told from the icon's other siblings by their z-order of 100. No time passes
    // between the two calls, so both batches of 20 are still in the air and add up to 40. The list
    // is held by reference, so the second count sees the coins removed in the meantime.
    const auto& siblings = shared().coinIcon->getParent()->getChildren();
    EXPECT_EQ(std::count_if(siblings.begin(), siblings.end(), [](auto* n) { return n->getLocalZOrder() == 100; }), 40);
    harness->advance(3);
    EXPECT_EQ(std::count_if(siblings.begin(), siblings.end(), [](auto* n) { return n->getLocalZOrder() == 100; }), 0)
        << "every coin is gone once it has landed";
}

TEST_F(Coins, TheWatchAdButtonSwitchesBetweenOfferedAndNot) {
    auto* button = dynamic_cast<engine::MenuItemImage*>(shared().watchAdButton);
    ASSERT_NE(button, nullptr);
    auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(10));
    const auto shows = [button](const char* file) {
        auto* image = dynamic_cast<engine::Sprite*>(button->getNormalImage());
        // The button's picture is recognised by texture identity, which relies on the cache
        // handing back the same texture for the same file.
        return image && image->getTexture() == engine::TextureCache::getInstance()->addImage(file);
    };
    for (bool available : {false, true}) {
        SCOPED_TRACE(available);
        // A call that repeats the current state does nothing, so the button is first moved to the
        // opposite state; otherwise the checks below could pass on what the launch had left.
        if (button->isEnabled() == available) controller().menuAdAnimate(!available);
        controller().menuAdAnimate(available);
        EXPECT_EQ(button->isEnabled(), available);
        EXPECT_TRUE(shows(available ? "img/watch-ad.png" : "img/watch-ad-gs.png"));
        if (label)
            EXPECT_EQ(label->getString(),
                      available ? "" : LanguageManager::getInstance()->getStringForKey("vid_ad_not_avail"));
        EXPECT_EQ(button->getNumberOfRunningActions(), available ? 1u : 0u);
    }
    controller().menuAdAnimate(true);
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u) << "an unchanged state changes nothing";
}

// The result dialog opened on a table pushed straight over the menu.
TEST_F(Coins, AWinOrADrawPaysThePrizeAndALossOrNoEntryPaysNothing) {
    ZMHomeMenu entry = computerEntry(2, 0, 100);
    struct Case {
        const char* key;
        ZMHomeMenu* selected;
        bool zorbat;
        std::int64_t gain;
        bool rain;
    };
    // A draw pays the same 100 as a win. A win without an entry still gets the rain but no coins,
    // so the rain follows the result and the coins need the entry as well. The Zorbat flag changes
    // only the voice line expected here.
    const Case cases[] = {
        {"slYouWin", &entry, false, 100, true}, {"slYouDraw", &entry, true, 100, true},
        {"slYouLose", &entry, true, 0, false},  {"slYouWin", nullptr, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << (c.selected ? "" : " without an entry"));
        // The table is created with no entry selected, and the case's entry is put in place only
        // after advance(0) has let the pushed scene start.
        shared().selectedEntry = nullptr;
        engine::Director::getInstance()->pushScene(RondaCPUScene::createScene());
        harness->advance(0);
        ZMShared& s = shared();
        s.selectedEntry = c.selected;
        s.players[1]->setPid(c.zorbat ? "Zorbat" : "cpu");
        storeBalance(500);
        // Earlier sounds are dropped so that the last recorded request belongs to this dialog.
        engine::AudioEngine::getInstance()->clearRecordedRequests();
        // The dialog's draw for the voice line is the next rand() value.
        ZMRandom::seedCRand(42);
        const int draw = ZMRandom::cRand();
        // Seeding again rewinds the generator, so the dialog draws the very value just read into
        // draw. Any other rand() call made before the dialog's own would shift the sequence and
        // break the match with resultLook below.
        ZMRandom::seedCRand(42);

        ZMFunctions::getInstance()->winningDialog(c.key);
        EXPECT_EQ(balance(), 500 + c.gain);
        // The rain falls behind the dialog, so that it never hides the title or the names.
        const auto& rain = s.dialogPanel->getChildren();
        // Rain nodes count only with a negative z-order, which draws them before the panel's own
        // content. Three are expected for a win or a draw.
        EXPECT_EQ(std::count_if(rain.begin(), rain.end(),
                                [](auto* n) {
                                    return dynamic_cast<engine::ParticleRain*>(n) != nullptr && n->getLocalZOrder() < 0;
                                }),
                  c.rain ? 3 : 0);
        const auto look = ronda::modes::resultLook(c.key, c.zorbat, draw);
        const auto& requests = engine::AudioEngine::getInstance()->recordedRequests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().path, "snds/mp3/" + std::string(look->line) + ".mp3");

        // Leaving the table and advancing once returns to the menu, so the next case pushes its
        // table over the same scene and not on top of this one.
        ZMFunctions::getInstance()->backMenu();
        harness->advance(0);
    }
}

TEST_F(Coins, AnOnlineResultReportsBothScoresToTheHost) {
    engine::Director::getInstance()->pushScene(RondaCPUScene::createScene());
    harness->advance(0);
    ZMShared& s = shared();
    // The points of a seat are added up: 7 + 2 gives the "9" expected below, next to the "12" of
    // seat 1. showScore runs for every seat before the dialog opens.
    s.players[0]->setPoints({7, 2});
    s.players[1]->setPoints({12});
    for (ZMPlayerBean* seat : s.players) controller().showScore(seat);
    for (bool online : {false, true}) {
        SCOPED_TRACE(online);
        s.onlineMode = online;
        // Calls recorded by the launch or by the previous pass would otherwise count for this one.
        host::clearRecordedHostCalls();
        controller().winningDialog("slYouLose");
        const auto calls = host::recordedHostCalls();
        const bool reported = std::find(calls.begin(), calls.end(), host::HostCall{"gameAction", {"10", "9", "12"}}) !=
                              calls.end();
        EXPECT_EQ(reported, online);
    }
}

}  // namespace
}  // namespace modes_test
