// Leaving a computer table with the Back key: the confirmation, its two answers, and the key
// doing nothing while a dialog shows.

#include "engine/audio_engine.h"
#include "engine/label.h"
#include "game/modes/launched_game.h"
#include "game/play/table_fixture.h"
#include "host/call_record.h"
#include "ui/ZMNumberFormat.h"

#include <algorithm>

namespace modes_test {
namespace {

constexpr int kConfirmTag = 1;
constexpr int kNoTag = 5014;
constexpr int kYesTag = 5015;

class LeaveTable : public LaunchedGame {
protected:
    // The menu, then a two-seat table two seconds into its first deal.
    void openTable() {
        storeBalance(200);
        useList({computerEntry(2, 50, 100)});
        menu = launch(11);
        ASSERT_NE(menu, nullptr);
        menuScene = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(chooseSelectedEntry(*menu), nullptr);
        harness->advance(2);
    }

    void pressBack() {
        harness->releaseBackKey();
        harness->advance(0.5);
    }

    static engine::Vec2 screenMiddle() {
        const ZMShared& s = *ZMShared::getInstance();
        return {s.visibleWidth * 0.5f, s.visibleHeight * 0.5f};
    }

    static bool asked(engine::AudioRequest::Kind kind) {
        const auto& requests = engine::AudioEngine::getInstance()->recordedRequests();
        return std::any_of(requests.begin(), requests.end(), [kind](const auto& r) { return r.kind == kind; });
    }

    ZMSceneMenu* menu = nullptr;
    engine::Scene* menuScene = nullptr;
};

TEST_F(LeaveTable, TheBackKeyAsksFirstNoKeepsPlayingAndYesLeavesForTheSameMenu) {
    openTable();
    pressBack();
    ASSERT_TRUE(dialogPanel()->isVisible());
    EXPECT_EQ(dialogPanel()->getTag(), kConfirmTag);
    EXPECT_EQ(dialogPanel()->getPosition(), screenMiddle());
    EXPECT_NE(panelLabel("yousure"), nullptr);

    tapOn(*dialogPanel()->getChildByTag(kNoTag));
    EXPECT_FALSE(dialogPanel()->isVisible());
    EXPECT_NE(runningTable(), nullptr);
    // The match goes on: the local player gets a move.
    EXPECT_TRUE(harness->advanceUntil([] { return ronda::play_test::tappableCard() != nullptr; }, 120, 0));

    pressBack();
    ASSERT_TRUE(dialogPanel()->isVisible());
    engine::AudioEngine::getInstance()->clearRecordedRequests();
    tapOn(*dialogPanel()->getChildByTag(kYesTag));
    harness->advance(0.5);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menuScene);
    EXPECT_EQ(runningMenu(), menu);
    EXPECT_EQ(AdmobHelper::getInterstitialRequests(), std::vector<int>{2}) << "left during a deal";
    EXPECT_TRUE(asked(engine::AudioRequest::Kind::StopAllEffects));
    EXPECT_TRUE(asked(engine::AudioRequest::Kind::StopMusic));
    EXPECT_EQ(balance(), 150) << "the fee stays taken; no prize";
    EXPECT_EQ(ZMShared::getInstance()->coinsLabel->getString(), dotted(150));
    EXPECT_FALSE(dialogPanel()->isVisible());
}

TEST_F(LeaveTable, TheBackKeyDoesNothingWhileADialogShows) {
    openTable();
    pressBack();
    ASSERT_EQ(dialogPanel()->getTag(), kConfirmTag);
    // Opened again, the panel would jump back below the screen to slide in.
    harness->releaseBackKey();
    harness->advance(0);
    EXPECT_EQ(dialogPanel()->getPosition(), screenMiddle()) << "the confirmation is not opened again";
    tapOn(*dialogPanel()->getChildByTag(kNoTag));

    ASSERT_FALSE(playToResult().empty());
    pressBack();
    EXPECT_EQ(dialogPanel()->getTag(), ZMResultDialog::kPanelTag) << "the result dialog stays";
    EXPECT_EQ(dialogPanel()->getPosition(), screenMiddle());
    EXPECT_NE(dialogPanel()->getChildByTag(ZMResultDialog::kBackButtonTag), nullptr);
    EXPECT_NE(runningTable(), nullptr);
}

TEST_F(LeaveTable, ATapOnTheConfirmationDoesNotReachTheHandBeneathIt) {
    openTable();
    ASSERT_TRUE(harness->advanceUntil([] { return ronda::play_test::tappableCard() != nullptr; }, 120, 0));
    pressBack();
    // The top edge of a hand card, which the panel covers.
    const ZMCardBean* card = ronda::play_test::tappableCard();
    const engine::Vec2 point =
        ronda::play_test::TableFixture::screenPoint(card) + engine::Vec2(0, ZMShared::getInstance()->cardHeight * 0.45f);
    const engine::Size size = dialogPanel()->getContentSize();
    ASSERT_TRUE(engine::Rect(0, 0, size.width, size.height).contains(dialogPanel()->convertToNodeSpace(point)));

    const std::size_t held = ZMShared::getInstance()->players[0]->getCards().size();
    harness->tap(point);
    harness->advance(0);
    EXPECT_EQ(ZMShared::getInstance()->players[0]->getCards().size(), held);
    EXPECT_TRUE(dialogPanel()->isVisible());
}

TEST_F(LeaveTable, LeavingAnOnlineMatchTellsThePeerAndTheHost) {
    openTable();
    ZMShared& s = *ZMShared::getInstance();
    s.onlinePlaying = true;
    host::clearRecordedHostCalls();
    pressBack();
    tapOn(*dialogPanel()->getChildByTag(kYesTag));
    const auto calls = host::recordedHostCalls();
    EXPECT_EQ(calls, (std::vector<host::HostCall>{{"broadcast", {"15", "00_0"}}, {"gameAction", {"1", "0", "0"}}}));
    EXPECT_FALSE(s.onlinePlaying);
    EXPECT_FALSE(s.onlineMode);
}

}  // namespace
}  // namespace modes_test
