// Touch input on the local player's hand: a tap plays the card, a touch that ends elsewhere
// or comes out of turn plays nothing, and in an answer window only the window's rank counts,
// once.

#include "base/ZMShared.h"
#include "host/call_record.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "game/play/invariants.h"
#include "game/play/table_fixture.h"
#include "table/ZMFunctions.h"
#include "table/ZMPlaythrough.h"
#include "table/ZMTouchListener.h"

#include <gtest/gtest.h>

namespace ronda::play_test {
namespace {

// Drives the local player's hand through raw touches on the harness, and a dialog's back button
// through direct listener calls, then reads the outcome from the shared table. A test deals fixed
// hands, starts play with arrangeCoreMatch, sends touches at card positions, and compares the
// hand, the count-down labels, the recorded log or the recorded host calls. The answer window
// tests seat three players and let the computer seats play until lastPlayedCard is set, which
// marks the window as open. State lives in the one ZMShared instance, so the online test puts its
// flags back at the end.
ZMShared& shared() { return *ZMShared::getInstance(); }

class Touch : public testing::Test {
protected:
    // The two hands share no rank, so neither seat can capture a card the other has just laid, and
    // hand sizes change only by plain plays.
    void SetUp() override {
        table.seat(2);
        table.giveHand(0, "1o 5o 12o");
        table.giveHand(1, "4b 6b 7b");
    }

    // Left out of SetUp so that a test can set the online flags first, or hand the turn to seat 1
    // instead.
    void myTurn() { arrangeCoreMatch(0); }

    // Returned by value: the result is a snapshot, so ask again after each touch.
    std::vector<ZMCardBean*> myHand() { return shared().players[0]->getCards(); }

    TableFixture table;
};

TEST_F(Touch, ATapPlaysTheCardOnlyWhenItBeganAndEndedOnItInTurn) {
    // Both points are taken while the full hand is laid out, before a play can move cards.
    const engine::Vec2 one = TableFixture::screenPoint(TableFixture::card("1o"));
    const engine::Vec2 five = TableFixture::screenPoint(TableFixture::card("5o"));
    // The rows share one table, so the row that plays a card has to come last: the earlier ones
    // expect all three cards still in hand.
    const struct {
        const char* name;
        bool myTurn;
        engine::Vec2 down, up;
        const char* handAfter;
    } cases[] = {
        {"down on one card, up on another", true, one, five, "1o 5o 12o"},
        {"down on a card, up off the cards", true, one, {240, 160}, "1o 5o 12o"},
        {"a tap during the computer's turn", false, one, one, "1o 5o 12o"},
        {"a tap in turn", true, five, five, "1o 12o"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.myTurn) myTurn();
        else arrangeCoreMatch(1);
        auto& h = table.harness();
        h.touchDown(c.down);
        h.touchUp(c.up);
        EXPECT_EQ(myHand(), TableFixture::cards(c.handAfter));
        // The std::string makes this compare text; two plain character pointers would be compared
        // by address.
        EXPECT_EQ(ZMTouchListener::touchedCard == nullptr, c.handAfter == std::string("1o 12o"))
            << "cleared by a play, left by a touch that ended off its card";
    }
}

TEST_F(Touch, OnlineATapSendsTheCardOnceAfterThePlayStarts) {
    ZMShared& s = shared();
    s.onlineMode = true;
    s.onlinePlaying = true;
    myTurn();
    // Cleared after the turn has started, so only what the tap itself sends is compared below.
    host::clearRecordedHostCalls();
    table.tap(TableFixture::card("12o"));
    EXPECT_EQ(myHand(), TableFixture::cards("1o 5o"));
    // The payload is a 0, then suit index 1 for oros, an underscore and the code 12. Comparing the
    // whole list also fails on a second broadcast or on another host call.
    EXPECT_EQ(host::recordedHostCalls(), (std::vector<host::HostCall>{{"broadcast", {"3", "01_12"}}}));
    s.onlineMode = false;
    s.onlinePlaying = false;
}

TEST_F(Touch, OnlyTheSeatThatMayMoveIsHeard) {
    myTurn();
    // Seat 0 is still the current seat here, so the flag alone has to refuse the tap.
    shared().players[0]->setMayMove(false);
    table.tap(TableFixture::card("1o"));
    EXPECT_EQ(myHand().size(), 3u);
    EXPECT_FALSE(shared().playedFlag) << "a refused touch is no activity";
}

TEST_F(Touch, ACardTheClockPlayedWhileHeldIsNotPlayedAgain) {
    ZMShared& s = shared();
    myTurn();
    // Starts the turn clock, which has to run out while the finger is still down.
    ZMFunctions::getInstance()->activatePlayer();
    ZMCardBean* held = TableFixture::card("1o");
    table.harness().touchDown(TableFixture::screenPoint(held));
    // The clock plays the held card; the computer lays one of its own; the turn comes back.
    ASSERT_TRUE(table.runUntil([&] { return s.currentIndex == 0 && s.players[0]->isMayMove() &&
                                            s.players[1]->getCards().size() == 2; }, 30));
    ASSERT_EQ(myHand(), TableFixture::cards("5o 12o"));
    // Remember the zone that holds the card, to show later that the late release did not move it.
    ZMCardZone* slot = nullptr;
    for (ZMCardZone* zone : s.zones)
        if (zone->getRondaCardContainer() == held) slot = zone;
    ASSERT_NE(slot, nullptr) << "the 1 was laid on the table";

    // The point is worked out again, because the card now lies on the table: the finger lifts
    // right on the held card, which is the release most like a valid tap.
    table.harness().touchUp(TableFixture::screenPoint(held));
    EXPECT_EQ(myHand(), TableFixture::cards("5o 12o"));
    EXPECT_EQ(slot->getRondaCardContainer(), held);
    EXPECT_TRUE(s.players[0]->isMayMove()) << "the turn is still the local player's";
    EXPECT_TRUE(invariantViolations().empty()) << testing::PrintToString(invariantViolations());
}

TEST(ResultBackButton, ATouchInsideClosesTheDialogAndLeavesTheTable) {
    TableFixture table;
    engine::Scene* menu = engine::Scene::create();
    // The menu runs first so that there is a scene below the table to return to.
    engine::Director::getInstance()->runWithScene(menu);
    table.seat(2);  // pushed over the menu
    ZMShared& s = shared();
    engine::Sprite* panel = s.dialogPanel.get();
    panel->setVisible(true);
    panel->setPosition(240, 160);
    engine::Sprite* other = engine::Sprite::create();
    other->setTextureRect({0, 0, 40, 20});
    panel->addChild(other, 0, 5015);
    engine::Sprite* back = engine::Sprite::create();
    back->setTextureRect({0, 0, 40, 20});
    back->setPosition(30, 30);
    panel->addChild(back, 0, 303);
    ZMTouchListener* listener = ZMTouchListener::getInstance();
    // The middle of the 40 by 20 sprite in its own coordinates; the outside row's x of 60 lies 20
    // beyond its right edge.
    const engine::Vec2 inside = back->convertToWorldSpace({20, 10});

    const struct {
        const char* name;
        engine::Node* target;
        engine::Vec2 at;
        bool accepted;
    } cases[] = {
        {"another button", other, other->convertToWorldSpace({20, 10}), false},
        {"outside the back button", back, back->convertToWorldSpace({60, 10}), false},
        {"inside the back button", back, inside, true},
    };
    // The accepted touch comes last because it empties the panel, and the rows before it need both
    // buttons in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Touch touch(0, c.at);
        engine::Event event(c.target);
        EXPECT_EQ(listener->onTouchBeganBack(&touch, &event), c.accepted);
        EXPECT_EQ(panel->isVisible(), !c.accepted);
    }
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    // The closed panel is parked centred, two of its own heights below the screen's bottom edge.
    EXPECT_EQ(panel->getPosition(), (engine::Vec2{s.visibleWidth * 0.5f, -2 * panel->getContentSize().height}));
    // A step of zero length lets the scene change take effect without moving the clock.
    table.harness().advance(0);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu) << "back to the menu";
}

// Seat 1 lays a 10, seat 2 takes it (a darba) and the window opens for the local player,
// who holds 3, 10 and 12.
TEST(TouchInAnswerWindow, OnlyTheWindowsRankIsTakenAndItCountsOnce) {
    TableFixture table;
    ZMPlaythrough::Recorder log;
    table.seat(3);
    ZMShared& s = shared();
    table.giveHand(0, "3b 10c 12e");
    table.giveHand(1, "10o");
    table.giveHand(2, "10b 1b");
    ZMPlaythrough::install(&log);
    arrangeCoreMatch(1);  // the computer seat plays
    // A card in lastPlayedCard means that the window is open.
    ASSERT_TRUE(table.runUntil([&] { return s.lastPlayedCard != nullptr; }, 10)) << log.text();
    ASSERT_EQ(s.currentIndex, 0);
    ASSERT_EQ(s.lastPlayedCard, TableFixture::card("10b"));
    auto& h = table.harness();
    h.advance(0.5);
    ASSERT_TRUE(s.countLabels[0]->isVisible()) << "the count-down runs";

    table.tap(TableFixture::card("3b"));
    EXPECT_EQ(s.players[0]->getCards().size(), 3u) << "another rank is refused";
    EXPECT_TRUE(s.countLabels[0]->isVisible());

    // The answer counts when the finger goes down, not when it lifts: the labels hide and the
    // count reaches 1 before any card is played.
    h.touchDown(TableFixture::screenPoint(TableFixture::card("10c")));
    for (const auto& label : s.countLabels) EXPECT_FALSE(label->isVisible()) << "the count-down stops at once";
    EXPECT_EQ(s.sameRankCount, 1);
    h.touchUp({240, 160});
    EXPECT_EQ(s.players[0]->getCards().size(), 3u) << "lifted off the card: no play";
    h.advance(5);
    EXPECT_EQ(s.lastPlayedCard, TableFixture::card("10b")) << "the stopped window does not run out";
    EXPECT_EQ(log.text().find("window close"), std::string::npos) << log.text();

    // The second touch on the same 10 plays it, but the count stays at the 1 it reached on the
    // first touch.
    table.tap(TableFixture::card("10c"));
    EXPECT_EQ(s.sameRankCount, 1) << "the same answer is not counted twice";
    EXPECT_EQ(s.players[0]->getCards(), TableFixture::cards("3b 12e"));
    ASSERT_TRUE(table.runUntil([&] { return log.text().find("award seat=0") != std::string::npos; }, 10)) << log.text();
    // Seat 2's capture 2 and darba 1, then the answer's capture 1 and first-answer bonus 4.
    EXPECT_NE(log.text().find("award seat=0 points=8 reason=chain"), std::string::npos) << log.text();
}

// The same window, and the touch on the answer is cancelled (the system took it away): the
// window ends as if it had run out, and seat 2's chain goes on to its award.
TEST(TouchInAnswerWindow, ACancelledTouchOnTheAnswerEndsTheWindow) {
    TableFixture table;
    ZMPlaythrough::Recorder log;
    table.seat(3);
    ZMShared& s = shared();
    table.giveHand(0, "3b 10c 12e");
    table.giveHand(1, "10o");
    table.giveHand(2, "10b 1b");
    ZMPlaythrough::install(&log);
    arrangeCoreMatch(1);  // the computer seat plays
    ASSERT_TRUE(table.runUntil([&] { return s.lastPlayedCard != nullptr; }, 10)) << log.text();
    auto& h = table.harness();
    h.advance(0.5);
    const engine::Vec2 answer = TableFixture::screenPoint(TableFixture::card("10c"));
    h.touchDown(answer);
    EXPECT_EQ(s.sameRankCount, 1);
    // Unlike a release off the card, which leaves the window stopped and the count at 1, a cancel
    // closes the window and sets the count back to 0.
    h.touchCancel(answer);
    EXPECT_EQ(s.lastPlayedCard, nullptr) << "the window is over";
    EXPECT_EQ(s.sameRankCount, 0);
    EXPECT_NE(log.text().find("window close expired"), std::string::npos) << log.text();
    EXPECT_EQ(s.players[0]->getCards().size(), 3u) << "no play";
    // Without an answer the chain holds only seat 2's capture 2 and darba 1, so 3 points go to
    // seat 2.
    ASSERT_TRUE(table.runUntil([&] { return log.text().find("award seat=2") != std::string::npos; }, 10)) << log.text();
    EXPECT_NE(log.text().find("award seat=2 points=3 reason=chain"), std::string::npos) << log.text();
}

}  // namespace
}  // namespace ronda::play_test
