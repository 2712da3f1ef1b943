// The answer window of an online table: only the answering seat's own game closes it. A remote
// seat's window stays open here until its answer or its pass arrives, however late, so that
// both games count the same answers; the local seat's window closes on its clock and tells
// the peer.

#include "play_table.h"

#include "host/call_record.h"
#include "base/ZMCardBean.h"
#include "base/ZMPlayerBean.h"

namespace ronda::testing {
namespace {

constexpr int kDarbaSlot = 3;
constexpr double kLocalWindow = 2.9;  // the count-up's length on this side

// Two seats online: seat 1 is the remote player. `layer` has just laid the 5 of "oros1".
void seatOnline(PlayTable& t, int layer) {
    t.s.onlineMode = true;
    t.s.onlinePlaying = true;
    t.s.players[1]->setPid("peer");
    t.lay(kDarbaSlot, t.card(5, "oros1"));
    t.lay(8, t.card(11, "oros1"));
    t.seat(layer)->setLastCardContainer(t.s.zones[kDarbaSlot]->getRondaCardContainer());
}

TEST(OnlineAnswerWindow, TheRemoteSeatsAnswerOrPassCountsWhenEverItArrives) {
    struct Case {
        double delay;  // after the window opened here
        bool answers;
    };
    const Case cases[] = {{0.0, true}, {0.2, true}, {0.5, true}, {kLocalWindow + 0.5, true}, {8.0, true},
                          {0.0, false}, {0.5, false}, {8.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delay " << c.delay << (c.answers ? " answer" : " pass"));
        PlayTable t(2);
        seatOnline(t, 1);
        ZMCardBean* darba = t.card(5, "bastos1");
        ZMCardBean* answer = t.card(5, "copas1");
        t.give(0, {darba, t.card(2, "bastos1")});
        t.give(1, {answer, t.card(2, "oros1")});
        t.play(0, darba);
        ASSERT_TRUE(t.advanceUntilLogged("window open holder=0 seat=1 rank=5 answers=0"));

        t.harness.advance(c.delay);
        EXPECT_FALSE(t.logged("window close expired")) << "the remote seat's window never runs out here";
        EXPECT_EQ(t.s.lastPlayedCard, darba);
        EXPECT_EQ(t.s.currentIndex, 1);
        if (c.answers) {
            EXPECT_EQ(t.f.playopponent(ZMFunctions::cardnature("copas1"), 5), ZMFunctions::RemoteMove::Played);
            ASSERT_TRUE(t.advanceUntilLogged("window close answered"));
            // Seat 0 cannot answer back: its window now runs out on its own clock.
            ASSERT_TRUE(t.advanceUntilLogged("award seat=1 points=8 reason=chain"));
            EXPECT_EQ(t.seat(0)->getScore(), 0);
        } else {
            EXPECT_TRUE(t.f.closeRemoteAnswerWindow());
            ASSERT_TRUE(t.advanceUntilLogged("award seat=0 points=3 reason=chain"));
            EXPECT_EQ(t.seat(1)->getScore(), 0);
            EXPECT_FALSE(t.f.closeRemoteAnswerWindow()) << "a second pass closes nothing";
        }
    }
}

TEST(OnlineAnswerWindow, ACardOfAnotherRankIsNoAnswer) {
    PlayTable t(2);
    seatOnline(t, 1);
    ZMCardBean* darba = t.card(5, "bastos1");
    t.give(0, {darba, t.card(2, "bastos1")});
    t.give(1, {t.card(5, "copas1"), t.card(2, "oros1")});
    t.play(0, darba);
    ASSERT_TRUE(t.advanceUntilLogged("window open holder=0 seat=1 rank=5 answers=0"));
    EXPECT_EQ(t.f.playopponent(ZMFunctions::cardnature("oros1"), 2), ZMFunctions::RemoteMove::Refused);
    EXPECT_EQ(t.seat(1)->getCards().size(), 2u);
    EXPECT_EQ(t.f.playopponent(ZMFunctions::cardnature("bastos1"), 2), ZMFunctions::RemoteMove::Refused)
        << "a card of the local seat's hand";
    EXPECT_EQ(t.seat(0)->getCards().size(), 1u);
}

TEST(OnlineAnswerWindow, TheLocalSeatsWindowClosesOnItsClockAndTellsThePeer) {
    PlayTable t(2);
    seatOnline(t, 0);
    ZMCardBean* darba = t.card(5, "bastos1");
    t.give(0, {t.card(2, "bastos1")});
    t.give(1, {darba, t.card(2, "oros1")});
    host::clearRecordedHostCalls();
    EXPECT_EQ(t.f.playopponent(ZMFunctions::cardnature("bastos1"), 5), ZMFunctions::RemoteMove::NotYet)
        << "not the remote seat's move yet";
    t.arrange(1);
    EXPECT_EQ(t.f.playopponent(ZMFunctions::cardnature("bastos1"), 5), ZMFunctions::RemoteMove::Played);
    ASSERT_TRUE(t.advanceUntilLogged("window open holder=1 seat=0 rank=5 answers=0"));
    EXPECT_FALSE(t.f.closeRemoteAnswerWindow()) << "the peer cannot close the local seat's window";
    ASSERT_TRUE(t.advanceUntilLogged("window close expired"));
    const std::vector<host::HostCall> calls = host::recordedHostCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), host::HostCall{"broadcast", {"6", "00_0"}}), 1);
    ASSERT_TRUE(t.advanceUntilLogged("award seat=1 points=3 reason=chain"));
}

}  // namespace
}  // namespace ronda::testing

namespace ronda::testing {
namespace {

TEST(OnlineTurnClock, ARingLeftRunningPastTheLocalSeatsTurnPlaysNothing) {
    PlayTable t(2);
    seatOnline(t, 1);
    ZMCardBean* darba = t.card(5, "bastos1");
    t.give(0, {darba, t.card(2, "bastos1")});
    t.give(1, {t.card(5, "copas1"), t.card(2, "oros1")});
    t.arrange(0);
    t.f.activatePlayer();
    t.f.playCard(darba, t.seat(0));
    // The turn moves to the remote seat's answer without a new turn: seat 0's ring runs on
    // while the window waits for the peer, far past its time-out.
    ASSERT_TRUE(t.advanceUntilLogged("window open holder=0 seat=1 rank=5 answers=0"));
    t.harness.advance(40);
    EXPECT_EQ(t.log.text().find("timeout seat=0"), std::string::npos);
    EXPECT_EQ(t.seat(0)->getCards().size(), 1u);
    EXPECT_EQ(t.s.currentIndex, 1);
}

}  // namespace
}  // namespace ronda::testing
