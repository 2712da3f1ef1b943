// Leaving a computer table with the Back key or the leave button: the confirmation, its two
// answers (Escape on the desktop as "No"), the match waiting under it, and the key and button
// doing nothing more while a dialog shows; no tap reaching the table just after a dialog
// closed by itself.

#include "engine/audio_engine.h"
#include "engine/label.h"
#include "game/modes/launched_game.h"
#include "game/play/table_fixture.h"
#include "host/call_record.h"
#include "engine/progress_timer.h"
#include "table/ZMDialogPanel.h"
#include "table/ZMFunctions.h"
#include "base/ZMNumberFormat.h"

#include <algorithm>

namespace modes_test {
namespace {

// The dialog panel itself carries the first tag while it holds the confirmation; the other two
// belong to its button children.
constexpr int kConfirmTag = 1;
constexpr int kNoTag = 5014;
constexpr int kYesTag = 5015;

// Remembers the menu and its scene from before the table opened, so a test can check that leaving
// leads back to those same objects and not to newly built ones.
class LeaveTable : public LaunchedGame {
protected:
    // The menu, then a two-seat table two seconds into its first deal.
    void openTable() {
        // 200 coins less the fee of 50 leave 150, the balance expected after leaving; a prize paid
        // by mistake would make it 250.
        storeBalance(200);
        useList({computerEntry(2, 50, 100)});
        menu = launch(11);
        ASSERT_NE(menu, nullptr);
        // Has to be read while the menu still runs, because choosing the entry makes the table's
        // scene the running one.
        menuScene = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(chooseSelectedEntry(*menu), nullptr);
        harness->advance(2);
    }

    // The half second lets the panel finish sliding in, so that checks of its position afterwards
    // see it at rest.
    void pressBack() {
        harness->releaseBackKey();
        harness->advance(0.5);
    }

    static engine::Vec2 screenMiddle() {
        const ZMShared& s = *ZMShared::getInstance();
        return {s.visibleWidth * 0.5f, s.visibleHeight * 0.5f};
    }

    // Compares the kind alone and looks at the whole record, so clear the record first where
    // earlier requests must not count.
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

    // tapOn lets no time pass after the tap, so the panel has to be hidden by the frame that takes
    // it; there is no slide out to wait for.
    tapOn(*dialogPanel()->getChildByTag(kNoTag));
    EXPECT_FALSE(dialogPanel()->isVisible());
    EXPECT_NE(runningTable(), nullptr);
    // The match goes on: the local player gets a move.
    EXPECT_TRUE(harness->advanceUntil([] { return ronda::play_test::tappableCard() != nullptr; }, 120, 0));

    pressBack();
    ASSERT_TRUE(dialogPanel()->isVisible());
    // Drops the requests made by the launch and the deal, so the two stops checked below can only
    // come from leaving.
    engine::AudioEngine::getInstance()->clearRecordedRequests();
    tapOn(*dialogPanel()->getChildByTag(kYesTag));
    harness->advance(0.5);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menuScene);
    EXPECT_EQ(runningMenu(), menu);
    // SetUp clears this list and it is compared whole, so a second request fails the check just as
    // a wrong number does.
    EXPECT_EQ(AdmobHelper::getInterstitialRequests(), std::vector<int>{2}) << "left during a deal";
    EXPECT_TRUE(asked(engine::AudioRequest::Kind::StopAllEffects));
    EXPECT_TRUE(asked(engine::AudioRequest::Kind::StopMusic));
    EXPECT_EQ(balance(), 150) << "the fee stays taken; no prize";
    EXPECT_EQ(ZMShared::getInstance()->coinsLabel->getString(), dotted(150));
    EXPECT_FALSE(dialogPanel()->isVisible());
}

// On the desktop Escape (the Back key there) answers the confirmation "No"; a device's Back
// does nothing while it shows. Neither closes the result dialog.
TEST_F(LeaveTable, EscapeAnswersNoOnTheDesktopAndADevicesBackDoesNothingWhileADialogShows) {
    openTable();
    pressBack();
    ASSERT_EQ(dialogPanel()->getTag(), kConfirmTag);
    // Opened again, the panel would jump back below the screen to slide in.
    ZMFunctions::getInstance()->onTableBackKey(false);
    // With no time passing, a panel opened anew could not have slid back to the middle yet, so the
    // position check below would catch it.
    harness->advance(0);
    EXPECT_TRUE(dialogPanel()->isVisible());
    EXPECT_EQ(dialogPanel()->getPosition(), screenMiddle()) << "a device's Back: the confirmation stays as it is";

    // Adds up the hands of the seats, so a card played by either side shows as a fall in the
    // number.
    const auto cardsInHands = [] {
        std::size_t count = 0;
        for (ZMPlayerBean* seat : ZMShared::getInstance()->players) count += seat->getCards().size();
        return count;
    };
    // Counted while the confirmation still holds the match, so no card can be played between the
    // count and the key that closes the panel.
    const std::size_t held = cardsInHands();
    pressBack();
    EXPECT_FALSE(dialogPanel()->isVisible()) << "Escape closes the confirmation";
    EXPECT_NE(runningTable(), nullptr);
    EXPECT_TRUE(harness->advanceUntil([&] { return cardsInHands() < held; }, 60, 0)) << "the match resumes";

    ASSERT_FALSE(playToResult().empty());
    // Both kinds of Back are tried on one and the same dialog, since neither may change it.
    for (const bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop" : "device");
        ZMFunctions::getInstance()->onTableBackKey(desktop);
        harness->advance(0.5);
        EXPECT_EQ(dialogPanel()->getTag(), ZMResultDialog::kPanelTag) << "the result dialog stays";
        EXPECT_EQ(dialogPanel()->getPosition(), screenMiddle());
        EXPECT_NE(dialogPanel()->getChildByTag(ZMResultDialog::kBackButtonTag), nullptr);
        EXPECT_NE(runningTable(), nullptr);
    }
}

TEST_F(LeaveTable, ATapOnTheConfirmationDoesNotReachTheHandBeneathIt) {
    openTable();
    ASSERT_TRUE(harness->advanceUntil([] { return ronda::play_test::tappableCard() != nullptr; }, 120, 0));
    pressBack();
    // The top edge of a hand card, which the panel covers.
    const ZMCardBean* card = ronda::play_test::tappableCard();
    // The offset is 0.45 of the card's height and not half, which keeps the point just inside the
    // edge.
    const engine::Vec2 point =
        ronda::play_test::TableFixture::screenPoint(card) + engine::Vec2(0, ZMShared::getInstance()->cardHeight * 0.45f);
    const engine::Size size = dialogPanel()->getContentSize();
    // Guards the test itself: if the panel did not cover this point, a hand left unchanged would
    // prove nothing about the panel taking the tap.
    ASSERT_TRUE(engine::Rect(0, 0, size.width, size.height).contains(dialogPanel()->convertToNodeSpace(point)));

    const std::size_t held = ZMShared::getInstance()->players[0]->getCards().size();
    harness->tap(point);
    harness->advance(0);
    EXPECT_EQ(ZMShared::getInstance()->players[0]->getCards().size(), held);
    EXPECT_TRUE(dialogPanel()->isVisible());
}

TEST_F(LeaveTable, TheLeaveButtonOpensTheSameConfirmationOnceAndItsNoKeepsPlaying) {
    openTable();
    engine::Node* leave = runningTable()->getChildByTag(ZMFunctions::kLeaveButtonTag);
    ASSERT_NE(leave, nullptr);
    tapOn(*leave);
    harness->advance(0.5);
    ASSERT_TRUE(dialogPanel()->isVisible());
    EXPECT_EQ(dialogPanel()->getTag(), kConfirmTag);
    EXPECT_EQ(dialogPanel()->getPosition(), screenMiddle());
    EXPECT_NE(panelLabel("yousure"), nullptr);
    // The button is tapped a second time while its confirmation is open; a panel opened again
    // would have left the middle of the screen.
    tapOn(*leave);
    harness->advance(0);
    EXPECT_EQ(dialogPanel()->getPosition(), screenMiddle()) << "not opened again";
    tapOn(*dialogPanel()->getChildByTag(kNoTag));
    EXPECT_FALSE(dialogPanel()->isVisible());
    EXPECT_TRUE(harness->advanceUntil([] { return ronda::play_test::tappableCard() != nullptr; }, 120, 0));
}

// The clock, the computers and the cards all wait under the confirmation; after "No" the
// local player's clock goes on from where it stood and plays for them.
TEST_F(LeaveTable, AtAComputerTableTheMatchWaitsWhileTheConfirmationShows) {
    openTable();
    ASSERT_TRUE(harness->advanceUntil([] { return ronda::play_test::tappableCard() != nullptr; }, 120, 0));
    ZMShared& s = *ZMShared::getInstance();
    // Keeps one size for each seat, so that the pause can be checked seat by seat and held[0]
    // later serves for the local player alone.
    const auto hands = [&s] {
        std::vector<std::size_t> sizes;
        for (ZMPlayerBean* seat : s.players) sizes.push_back(seat->getCards().size());
        return sizes;
    };
    // Uses up about two seconds of the turn first. If "No" restarted the clock, one second later
    // it would have lost only one second, stand higher than before and fail the comparison with
    // ring.
    harness->advance(2);
    pressBack();
    const auto held = hands();
    const float ring = s.players[0]->getAvatarPrsTimer()->getPercentage();
    // Far longer than the 20 seconds within which the clock is expected to play once it runs
    // again, so a match that did not wait would have moved on.
    harness->advance(120);
    EXPECT_EQ(hands(), held) << "nobody played";
    EXPECT_FLOAT_EQ(s.players[0]->getAvatarPrsTimer()->getPercentage(), ring) << "the clock stood still";
    ASSERT_TRUE(dialogPanel()->isVisible());

    tapOn(*dialogPanel()->getChildByTag(kNoTag));
    harness->advance(1);
    EXPECT_LT(s.players[0]->getAvatarPrsTimer()->getPercentage(), ring) << "the clock runs again";
    EXPECT_TRUE(harness->advanceUntil([&] { return s.players[0]->getCards().size() < held[0]; }, 20, 0))
        << "and plays for the player in the end";
}

// Online the peer plays on, so the clock may play for the player: the confirmation stays.
TEST_F(LeaveTable, OnlineTheConfirmationStaysWhenTheClockPlays) {
    openTable();
    ASSERT_TRUE(harness->advanceUntil([] { return ronda::play_test::tappableCard() != nullptr; }, 120, 0));
    ZMShared& s = *ZMShared::getInstance();
    // The table is still a computer table; the flag alone decides here whether the match runs on
    // under the confirmation.
    s.onlineMode = true;
    const std::size_t held = s.players[0]->getCards().size();
    pressBack();
    EXPECT_TRUE(harness->advanceUntil([&] { return s.players[0]->getCards().size() < held; }, 30, 0));
    EXPECT_TRUE(dialogPanel()->isVisible());
    EXPECT_EQ(dialogPanel()->getTag(), kConfirmTag);
    // The shared record outlives this test and TearDown does not set the flag back. Only EXPECTs
    // stand after the flag is turned on, so a failed check still reaches this line.
    s.onlineMode = false;
}

TEST_F(LeaveTable, NoTapReachesTheTableJustAfterADialogClosedByItself) {
    openTable();
    ASSERT_TRUE(harness->advanceUntil([] { return ronda::play_test::tappableCard() != nullptr; }, 120, 0));
    ZMShared& s = *ZMShared::getInstance();
    const std::size_t held = s.players[0]->getCards().size();
    dialogPanel()->setTag(7);  // some dialog other than the confirmation
    ZMDialogPanel::slideIn(dialogPanel(), 0.1f);
    harness->advance(0.3);
    ZMDialogPanel::closeOnItsOwn(dialogPanel());
    // Asks for the playable card anew at each tap, and passes no time itself, so the caller alone
    // decides how long after the closing a tap falls.
    const auto tapCard = [&] {
        harness->tap(ronda::play_test::TableFixture::screenPoint(ronda::play_test::tappableCard()));
        harness->advance(0);
    };
    tapCard();
    EXPECT_EQ(s.players[0]->getCards().size(), held) << "the click was meant for the dialog";
    // Waits by the panel's own constant, so the test follows when that span is changed.
    harness->advance(ZMDialogPanel::kAfterCloseSeconds);
    tapCard();
    EXPECT_EQ(s.players[0]->getCards().size(), held - 1) << "a moment later the table takes taps again";
}

TEST_F(LeaveTable, LeavingAnOnlineMatchTellsThePeerAndTheHost) {
    openTable();
    ZMShared& s = *ZMShared::getInstance();
    // Set by hand on a computer table: the flag is enough to make leaving take the online path,
    // which has to clear it again.
    s.onlinePlaying = true;
    host::clearRecordedHostCalls();
    pressBack();
    tapOn(*dialogPanel()->getChildByTag(kYesTag));
    const auto calls = host::recordedHostCalls();
    // Compared whole and in order: the peer is told first, then the host, and no other call is
    // recorded.
    EXPECT_EQ(calls, (std::vector<host::HostCall>{{"broadcast", {"15", "00_0"}}, {"gameAction", {"1", "0", "0"}}}));
    EXPECT_FALSE(s.onlinePlaying);
    EXPECT_FALSE(s.onlineMode);
}

}  // namespace
}  // namespace modes_test
