// Turns on a seated table: the turn clock's ring and its time-out, the local player's
// automatic play, the online time-out count, the computer's choice of card and its stale
// calls, and stopping the match.

#include "base/ZMShared.h"
#include "host/call_record.h"
#include "engine/audio_engine.h"
#include "engine/label.h"
#include "engine/progress_timer.h"
#include "game/play/table_fixture.h"
#include "table/ZMResultDialog.h"
#include "table/ZMSoundEffects.h"
#include "table/ZMFunctions.h"
#include "table/ZMPlaythrough.h"
#include "base/ZMRandom.h"
#include "table/ZMTurnClock.h"
#include "table/ZMFunctionsWidgets.h"
#include "rules/decisions/turn_clock.h"

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace ronda::play_test {
namespace {

// Checks turns by moving the harness clock to just before and just after the moment when something
// should happen. A test deals fixed hands, starts the match with arrangeCoreMatch, and where the
// local seat's clock matters calls activatePlayer to start it. Outcomes are read from the hands,
// the ring, the recorder's log, the audio requests and the host calls. The turn time is fixed when
// the match starts, so a clock source or choice has to be set before arrangeCoreMatch. Tests that
// store a turn time choice set it back to the configured one, since it is static state shared
// between tests.
ZMShared& shared() { return *ZMShared::getInstance(); }
ZMFunctions& controller() { return *ZMFunctions::getInstance(); }

// Reads the local seat's ring afresh, so a check sees the colour at the time just reached.
engine::Color3B ringColour() { return shared().players[0]->getAvatarPrsTimer()->getColor(); }

// With T at 5 the ring is empty after 5 s but the card is played only at 11 s; with T at 20 it is
// played at 20 s. The colours change at about 7 s and 11 s under both clocks.
TEST(TurnClock, RingTurnsYellowThenRedAndTimesOutAtTheLongerOfTAndElevenSeconds) {
    const struct {
        int clock;
        double timeOut;
    } cases[] = {{5, 11}, {20, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        TableFixture table;
        ZMPlaythrough::Recorder log;
        ZMTurnClock::setSource([&] { return c.clock; });
        table.seat(2);
        table.giveHand(0, "1o 2o 3o");
        table.giveHand(1, "4b 5b 6b");
        ZMShared& s = shared();
        arrangeCoreMatch(0);
        ZMPlaythrough::install(&log);
        controller().activatePlayer();
        engine::ProgressTimer* ring = s.players[0]->getAvatarPrsTimer();
        EXPECT_TRUE(ring->isVisible());
        EXPECT_FALSE(s.players[1]->getAvatarPrsTimer()->isVisible());

        auto& h = table.harness();
        h.advance(6.9);
        EXPECT_EQ(ringColour(), (engine::Color3B{0, 255, 0}));
        // At 6.9 s a 20 s clock shows 65.5 percent. A 5 s clock would give minus 38, so the
        // expected value is held at 0.
        EXPECT_NEAR(ring->getPercentage(), std::max(0.0, 100 * (1 - 6.9 / c.clock)), 0.01);
        h.advance(0.2);  // 7.1 s
        EXPECT_EQ(ringColour(), (engine::Color3B{255, 255, 0}));
        h.advance(3.85);  // 10.95 s
        EXPECT_EQ(ringColour(), (engine::Color3B{255, 255, 0}));
        EXPECT_EQ(s.players[0]->getCards().size(), 3u) << "no time-out before 11 s";
        // For the 5 s clock this step also crosses the time-out at 11 s, so its play is checked
        // below without moving the clock again.
        h.advance(0.1);  // 11.05 s
        EXPECT_EQ(ringColour(), (engine::Color3B{255, 0, 0}));

        // Only the 20 s clock comes in here: 8.9 s more brings it to 19.95 s, and the last 0.1 s
        // to 20.05 s.
        if (c.timeOut > 11.05) {
            h.advance(c.timeOut - 11.05 - 0.05);
            EXPECT_EQ(s.players[0]->getCards().size(), 3u) << "no time-out before " << c.timeOut;
            EXPECT_EQ(log.text().find("timeout"), std::string::npos);
            h.advance(0.1);
        }
        EXPECT_EQ(s.players[0]->getCards(), TableFixture::cards("2o 3o")) << "the first card is played";
        // The two lines must follow each other directly: the time-out causes the play. The count
        // stays 0 at an offline table.
        EXPECT_NE(log.text().find("timeout seat=0 count=0\nplay seat=0 card=1o"), std::string::npos) << log.text();
    }
}

// The turn time chosen for computer tables on the desktop: the local player's card is played
// for them at the chosen time, never with no limit, and the last five seconds are announced
// by a fast blink and a short sound; online tables keep the configured time.
TEST(TurnClock, TheChosenTurnTimeAtComputerTablesAndTheWarningBeforeIt) {
    // An empty timeOut means that the clock plays nothing, however long the turn lasts.
    struct Case { const char* name; int choice; bool online; std::optional<double> timeOut; };
    // The configured time is 20 s in these rows. The stored 45 is not one of the choices, so it
    // falls back to 20, and the online row ignores its stored 60.
    const Case cases[] = {
        {"configured", ZMTurnClock::kConfiguredTime, false, 20},
        {"30 s", 30, false, 30},
        {"60 s", 60, false, 60},
        {"no limit", ZMTurnClock::kNoLimit, false, std::nullopt},
        {"online keeps the configured time", 60, true, 20},
        {"not a choice", 45, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableFixture table;
        ZMTurnClock::setSource([] { return 20; });
        // Stored before the match starts, because a running match keeps the clock it began with.
        ZMTurnClock::storeComputerTableChoice(c.choice);
        ZMFunctions::sndeffects = true;
        table.seat(2);
        table.giveHand(0, "1o 2o 3o");
        table.giveHand(1, "4b 5b 6b");
        ZMShared& s = shared();
        s.onlineMode = c.online;
        arrangeCoreMatch(0);
        controller().activatePlayer();
        engine::ProgressTimer* ring = s.players[0]->getAvatarPrsTimer();
        auto& h = table.harness();
        // Counts the requests to play the warning since the audio engine began recording, so only
        // differences between two counts mean anything.
        const auto warnings = [] {
            const auto& requests = engine::AudioEngine::getInstance()->recordedRequests();
            return std::count_if(requests.begin(), requests.end(), [](const engine::AudioRequest& r) {
                return r.kind == engine::AudioRequest::Kind::PlayEffect &&
                       r.path == ZMSoundEffects::path(ZMSoundEffects::kTurnWarning);
            });
        };
        const auto before = warnings();  // the audio engine keeps every earlier request
        // With no limit the test watches 120 s, twice the longest timed choice.
        const double end = c.timeOut.value_or(120);
        // With a warning time of 5 s and an end at 20 s, the steps stop at 14.9, 15.1, 19.9 and
        // 20.1 s: both sides of the warning, then both sides of the time-out.
        h.advance(end - ZMTurnClock::kWarningSeconds - 0.1);
        EXPECT_EQ(warnings() - before, 0);
        h.advance(0.2);
        EXPECT_EQ(warnings() - before, c.timeOut ? 1 : 0);
        h.advance(ZMTurnClock::kWarningSeconds - 0.2);
        EXPECT_EQ(s.players[0]->getCards().size(), 3u) << "nothing played before " << end << " s";
        h.advance(0.2);
        if (c.timeOut) {
            EXPECT_EQ(s.players[0]->getCards(), TableFixture::cards("2o 3o")) << "played for the player";
        } else {
            EXPECT_EQ(s.players[0]->getCards().size(), 3u);
            EXPECT_TRUE(ring->isVisible());
            // With no limit the ring stays full instead of sweeping.
            EXPECT_FLOAT_EQ(ring->getPercentage(), 100);
        }
        s.onlineMode = false;
        ZMTurnClock::storeComputerTableChoice(ZMTurnClock::kConfiguredTime);
        ZMTurnClock::setSource({});
    }
}

// The ring shows the clock its match started with: a turn time chosen, or a T configured,
// while a table is under way changes neither the ring nor the time-out of that table.
TEST(TurnClock, TheRingKeepsTheClockItsMatchStartedWith) {
    TableFixture table;
    ZMTurnClock::setSource([] { return 20; });
    ZMTurnClock::storeComputerTableChoice(30);
    table.seat(2);
    table.giveHand(0, "1o 2o 3o");
    table.giveHand(1, "4b 5b 6b");
    ZMShared& s = shared();
    arrangeCoreMatch(0);
    // Both settings change after the match has started but before the ring does, so a ring or
    // time-out that read them now would run on 60 s or 40 s.
    ZMTurnClock::storeComputerTableChoice(60);
    ZMTurnClock::setSource([] { return 40; });
    controller().activatePlayer();
    engine::ProgressTimer* ring = s.players[0]->getAvatarPrsTimer();
    auto& h = table.harness();
    h.advance(15);
    // At 15 s a 60 s clock would show 75 percent and a 40 s clock 62.5, so 50 fits only the 30 s
    // the match began with.
    EXPECT_NEAR(ring->getPercentage(), 50, 0.01) << "halfway through 30 s";
    h.advance(14.9);
    EXPECT_EQ(s.players[0]->getCards().size(), 3u);
    // The steps add up to 29.9 s before this one and 30.1 s after it.
    h.advance(0.2);
    EXPECT_EQ(s.players[0]->getCards(), TableFixture::cards("2o 3o")) << "played for the player at 30 s";
    ZMTurnClock::storeComputerTableChoice(ZMTurnClock::kConfiguredTime);
    ZMTurnClock::setSource({});
}

// Every turn of a seat runs its ring from the start (the sweep, the colours, the warning),
// and a new match on the same seats runs it on the new match's clock.
TEST(TurnClock, EveryTurnRunsTheRingFromItsStartOnItsMatchsClock) {
    // One table serves both matches, so anything the first leaves on the ring would show in the
    // second.
    TableFixture table;
    ZMTurnClock::setSource([] { return 20; });
    ZMFunctions::sndeffects = true;
    table.seat(2);
    ZMShared& s = shared();
    engine::ProgressTimer* ring = s.players[0]->getAvatarPrsTimer();
    auto& h = table.harness();
    const auto warnings = [] {
        const auto& requests = engine::AudioEngine::getInstance()->recordedRequests();
        return std::count_if(requests.begin(), requests.end(), [](const engine::AudioRequest& r) {
            return r.path == ZMSoundEffects::path(ZMSoundEffects::kTurnWarning);
        });
    };
    // No card appears twice in the two matches, so the second deal does not ask for a card the
    // first has already used.
    const struct {
        int clock;
        const char* hands[2];
    } matches[] = {{30, {"1o 2o 3o", "4b 5b 6b"}}, {60, {"7c 10c 11c", "12e 2e 3e"}}};
    for (const auto& m : matches) {
        SCOPED_TRACE(m.clock);
        ZMTurnClock::storeComputerTableChoice(m.clock);
        table.giveHand(0, m.hands[0]);
        table.giveHand(1, m.hands[1]);
        arrangeCoreMatch(0);
        controller().activatePlayer();
        for (int turn = 1; turn <= 2; ++turn) {
            SCOPED_TRACE(turn);
            h.advance(1);
            EXPECT_EQ(ringColour(), (engine::Color3B{0, 255, 0}));
            // After 1 s the ring shows about 96.7 percent on the 30 s clock and 98.3 on the 60 s
            // clock. A second turn that went on from the first one's sweep would show far less.
            EXPECT_NEAR(ring->getPercentage(), 100 * (1 - 1.0 / m.clock), 0.01);
            h.advance(7);
            EXPECT_EQ(ringColour(), (engine::Color3B{255, 255, 0}));
            EXPECT_NEAR(ring->getPercentage(), 100 * (1 - 8.0 / m.clock), 0.01);
            const auto before = warnings();
            // The turn is 8 s old here, so this lands 0.1 s past the warning: at 25.1 s of 30, or
            // 55.1 s of 60.
            h.advance(m.clock - ZMTurnClock::kWarningSeconds - 8 + 0.1);
            EXPECT_EQ(warnings() - before, 1) << "the warning at " << m.clock - ZMTurnClock::kWarningSeconds << " s";
            EXPECT_EQ(ringColour(), (engine::Color3B{255, 0, 0}));
            // The last turn of a match is left open, with its warning given but its time-out not
            // reached, and the next match starts from there.
            if (turn == 2) break;
            // The card is played by hand before the time-out, so the next turn begins in the
            // ordinary way.
            ASSERT_TRUE(controller().playCard(s.players[0]->getCards().front(), s.players[0]));
            // Wait for the turn to leave seat 0 first: the index is still 0 until the card lands,
            // so waiting only for its return would succeed at once.
            ASSERT_TRUE(table.runUntil([&] { return s.currentIndex == 1; }, 2));
            ASSERT_TRUE(table.runUntil([&] { return s.currentIndex == 0; }, 5)) << "the turn comes back";
        }
    }
    ZMTurnClock::storeComputerTableChoice(ZMTurnClock::kConfiguredTime);
    ZMTurnClock::setSource({});
}

// The turn ends on the table's clock: a ring that is missing, or whose actions were stopped,
// does not keep the local player's turn open for ever.
TEST(TurnClock, TimesOutWithoutItsRing) {
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "no ring" : "ring stopped");
        TableFixture table;
        table.seat(2);
        table.giveHand(0, "1o 2o 3o");
        table.giveHand(1, "4b 5b 6b");
        ZMShared& s = shared();
        arrangeCoreMatch(0);
        // Holds a reference so that the ring survives being taken off the seat and can be put back
        // at the end.
        engine::RefPtr<engine::ProgressTimer> ring(s.players[0]->getAvatarPrsTimer());
        if (removed) s.players[0]->setAvatarPrsTimer(nullptr);
        controller().activatePlayer();
        // Must come after activatePlayer, which starts the ring; stopping it earlier would leave
        // the new turn's actions running.
        if (!removed) ring->stopAllActions();
        // The moment comes from the rules function and the clock in force, so the test holds for
        // whatever T is configured.
        const double timeOut = ronda::rules::timeOutCheckAt(static_cast<float>(ZMTurnClock::seconds()));
        table.harness().advance(timeOut - 0.1);
        EXPECT_EQ(s.players[0]->getCards().size(), 3u);
        table.harness().advance(0.2);
        EXPECT_EQ(s.players[0]->getCards(), TableFixture::cards("2o 3o")) << "played for the player";
        if (removed) s.players[0]->setAvatarPrsTimer(ring.get());
    }
}

TEST(TurnClock, TheTurnTimeChoicesGoRound) {
    int choice = ZMTurnClock::kConfiguredTime;
    // Each answer is fed into the next call, so the loop walks one full round and ends where it
    // began.
    for (int expected : {30, 60, ZMTurnClock::kNoLimit, ZMTurnClock::kConfiguredTime}) {
        choice = ZMTurnClock::nextComputerTableChoice(choice);
        EXPECT_EQ(choice, expected);
    }
    // A value outside the round leads back into it at the configured time.
    EXPECT_EQ(ZMTurnClock::nextComputerTableChoice(45), ZMTurnClock::kConfiguredTime);
}

TEST(TurnClock, ATapInTimeLeavesTheClockNothingToDo) {
    TableFixture table;
    table.seat(2);
    table.giveHand(0, "1o 2o 3o");
    table.giveHand(1, "4b 5b 6b");
    ZMShared& s = shared();
    arrangeCoreMatch(0);
    controller().activatePlayer();
    table.harness().advance(3);
    // A touch accepted and ended away from the card plays nothing, but counts as activity.
    table.harness().touchDown(TableFixture::screenPoint(TableFixture::card("2o")));
    // The release is away from the hand, so the card stays, yet this one touch is enough to keep
    // the clock from playing for the rest of the turn.
    table.harness().touchUp({5, 300});
    table.harness().advance(20);
    EXPECT_EQ(s.players[0]->getCards().size(), 3u);
}

TEST(TurnClock, OfflineTimeOutsNeverEndTheMatch) {
    TableFixture table;
    ZMPlaythrough::Recorder log;
    // A whole seeded match in which nobody touches the local seat: its cards can leave the hand
    // only through the clock.
    table.start({.seats = 2, .seed = 7, .dealer = 1, .log = &log});
    ZMShared& s = shared();
    ASSERT_TRUE(table.runUntil([] { return !ZMResultDialog::shownKey().empty(); }, 3600));
    std::size_t timeOuts = 0;
    // The search text includes count=0, so a time-out that raised the count would be missed here
    // and make the total too small. Each search starts one character past the last hit.
    for (std::size_t at = log.text().find("timeout seat=0 count=0"); at != std::string::npos;
         at = log.text().find("timeout seat=0 count=0", at + 1))
        ++timeOuts;
    // Eighteen cards are six hands of three.
    EXPECT_EQ(timeOuts, 18u) << "every card of the local player is played by the clock";
    EXPECT_EQ(s.players[0]->getTimeOver(), 0);
    engine::Node* dots = s.players[0]->getDotsOver();
    // Tag k is a plain dot and tag 10k its red partner. With no time-outs counted all five plain
    // dots show and no red one does.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(dots->getChildByTag(k)->isVisible());
        EXPECT_FALSE(dots->getChildByTag(10 * k)->isVisible());
    }
    EXPECT_TRUE(s.players[0]->isActif());
}

// Leaves out the other host calls and keeps the order of sending, so back() is the latest
// broadcast.
std::vector<host::HostCall> broadcasts() {
    std::vector<host::HostCall> sent;
    for (const host::HostCall& call : host::recordedHostCalls())
        if (call.operation == "broadcast") sent.push_back(call);
    return sent;
}

TEST(TurnClock, OnlineTimeOutsPlayTheFirstCardTurnTheDotsRedAndTheSixthLoses) {
    TableFixture table;
    table.seat(2);
    ZMShared& s = shared();
    s.onlineMode = true;
    s.onlinePlaying = true;
    s.opponentName = "Peer";
    s.players[1]->setPid("peer");
    s.dealerIndex = 1;  // the next hand's first turn is the local seat's too
    ZMPlayerBean* me = s.players[0];
    // Five cards each cover five time-outs without a new deal. The hands share no rank, so no card
    // laid by one seat matches one still held by the other.
    table.giveHand(0, "1o 2o 3o 4o 5o");
    table.giveHand(1, "6b 7b 10b 11b 12b");
    engine::Node* dots = me->getDotsOver();
    ronda::widgets::moveToRootLayer(dots, 6);  // an online table shows the strip
    host::clearRecordedHostCalls();
    arrangeCoreMatch(0);
    controller().activatePlayer();
    // The ranks of seat 1's hand in order, one for each round of the loop.
    const int peerCards[] = {6, 7, 10, 11, 12};
    for (int count = 1; count <= 5; ++count) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(table.runUntil([&] { return me->getTimeOver() == count; }, 60));
        EXPECT_EQ(me->getCards().size(), 5u - count) << "the first card is played";
        for (int k = 1; k <= 5; ++k) {
            // After two time-outs, for example, the plain dots 3 to 5 still show, and the red ones
            // with tags 10 and 20 have replaced the first two.
            EXPECT_EQ(dots->getChildByTag(k)->isVisible(), k > count);
            EXPECT_EQ(dots->getChildByTag(10 * k)->isVisible(), k <= count);
        }
        // One broadcast for each time-out: the play it causes is not sent as a message of its own.
        ASSERT_EQ(broadcasts().size(), static_cast<std::size_t>(count));
        // The first card is played every time, so the code equals the count: the third time-out
        // plays 3o and sends "31_3".
        const std::string payload = std::to_string(count) + "1_" + std::to_string(count);
        EXPECT_EQ(broadcasts().back(), (host::HostCall{"broadcast", {"18", payload}}))
            << "message 18: the count, the suit index of oros, the code";
        EXPECT_FALSE(s.roundOver);
        // The pulse is at double size after 0.5 s and back to normal after 1 s.
        table.harness().advance(0.5);
        EXPECT_FLOAT_EQ(dots->getChildByTag(10 * count)->getScale(), 2) << "the new red dot pulses";
        table.harness().advance(0.5);
        EXPECT_FLOAT_EQ(dots->getChildByTag(10 * count)->getScale(), 1);
        table.harness().advance(1);  // the card lands and the turn passes
        // The peer plays its card; the turn comes back to the local seat.
        EXPECT_EQ(controller().playopponent(ZMFunctions::cardnature("bastos1"), peerCards[count - 1]),
                  ZMFunctions::RemoteMove::Played);
    }

    // Every hand is empty: the next hand is dealt, and the local seat's sixth time-out loses.
    ASSERT_TRUE(table.runUntil([&] { return s.roundOver; }, 60));
    EXPECT_EQ(me->getTimeOver(), 6);
    // The losing time-out ends with message 2, whose numbers are all 0, not with a sixth message
    // 18.
    EXPECT_EQ(broadcasts().back(), (host::HostCall{"broadcast", {"2", "00_0"}}));
    EXPECT_EQ(ZMResultDialog::shownKey(), "slYouLose");
    // Losing stops both seats, not only the one that ran out of time.
    for (ZMPlayerBean* seat : s.players) {
        EXPECT_FALSE(seat->isActif());
        EXPECT_FALSE(seat->isMayMove());
    }
    s.onlineMode = false;
    s.onlinePlaying = false;
    s.opponentName.clear();
}
// The payload puts the third number first, then the first, an underscore and the second: 1, 5, 3
// becomes "31_5". Only onlinePlaying is switched between the rows, so that flag decides whether
// anything is sent.
TEST(OnlineMessages, SentOnlyWhileAnOnlineGameIsUnderWay) {
    TableFixture table;
    table.seat(2);
    ZMShared& s = shared();
    const struct {
        bool playing;
        int type, a, b, c;
        std::vector<host::HostCall> sent;
    } cases[] = {
        {false, 3, 2, 11, 0, {}},
        {true, 3, 2, 11, 0, {{"broadcast", {"3", "02_11"}}}},
        {true, 18, 1, 5, 3, {{"broadcast", {"18", "31_5"}}}},
    };
    for (const auto& c : cases) {
        // Cleared in each row, so that a row sees only its own message.
        host::clearRecordedHostCalls();
        s.onlinePlaying = c.playing;
        controller().sendData(c.type, c.a, c.b, c.c);
        EXPECT_EQ(broadcasts(), c.sent);
    }
    s.onlinePlaying = false;
}

// The hand 3o 6o 11o against 6b 11b shows the order. Both the 6 and the 11 capture and the later
// one in the hand wins, but once the seat before has laid 3b, the 3 goes first.
TEST(ComputerPlayer, ChoosesByItsPrioritiesAtTheTable) {
    const struct {
        const char* name;
        const char* hand;
        const char* table;
        const char* previousLaid;  // laid by the seat before, on the table too; "" for none
        const char* answering;     // the open answer window's card; "" for none
        const char* played;        // "" for a pass
    } cases[] = {
        {"two cards of one rank: the first, whatever the table", "5o 5b", "7c", "", "", "5o"},
        {"a tringa: the first card, though another captures", "4o 4b 4c", "", "", "", "4o"},
        {"the last capturing card", "3o 6o 11o", "6b 11b", "", "", "11o"},
        {"a darba beats any other capture", "3o 6o 11o", "6b 11b", "3b", "", "3o"},
        {"an answer of the window's rank", "2o 7o 12o", "", "", "7b", "7o"},
        {"no card of the window's rank: no answer", "2o 5o 12o", "6c", "", "7b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableFixture table;
        table.seat(3);
        ZMShared& s = shared();
        table.giveHand(2, c.hand);
        // Three places are given although a row lays two cards at most; places 8 and 9 are kept
        // for the cards laid below.
        table.layOnTable(c.table, {0, 3, 5});
        // A darba needs both facts: the card lies on the table, and seat 1 is recorded as having
        // laid it last.
        if (*c.previousLaid) {
            table.layOnTable(c.previousLaid, {8});
            s.players[1]->setLastCardContainer(TableFixture::card(c.previousLaid));
        }
        // Setting lastPlayedCard opens the answer window for the choice, which limits it to cards
        // of that rank.
        if (*c.answering) {
            table.layOnTable(c.answering, {9});
            s.lastPlayedCard = TableFixture::card(c.answering);
        }
        // A pass is a null card.
        ZMCardBean* expected = *c.played ? TableFixture::card(c.played) : nullptr;
        EXPECT_EQ(controller().devicePlayedCard(s.players[2], nullptr), expected);
    }
}

TEST(ComputerPlayer, PlaysARandomCardWhenNothingCaptures) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        TableFixture table;
        table.seat(2);
        table.giveHand(1, "2o 5o 10o");
        // No rank of the hand lies on the table, so no capture can decide the choice.
        table.layOnTable("3c 12c", {0, 1});
        // Draw once to learn the number, then seed again so that the computer draws the same one.
        // This holds only while its choice uses the first draw after seeding, taken modulo the
        // three cards.
        ZMRandom::seedCRand(seed);
        const int expected = ZMRandom::cRand() % 3;
        ZMRandom::seedCRand(seed);
        EXPECT_EQ(controller().devicePlayedCard(shared().players[1], nullptr),
                  shared().players[1]->getCards()[expected]);
    }
}

TEST(ComputerPlayer, AStaleOrLocalCallPlaysNothing) {
    // In the first row it is not the computer's turn, so it keeps its three cards; in the second
    // it lays one and must not follow with another.
    const struct {
        const char* name;
        int current;
        std::size_t computerCards;  // left after a while
    } cases[] = {{"the local player's turn", 0, 3}, {"the computer has played: no second card", 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableFixture table;
        table.seat(2);
        table.giveHand(0, "1o 2o 3o");
        table.giveHand(1, "4b 5b 6b");
        ZMShared& s = shared();
        arrangeCoreMatch(c.current);
        s.playedFlag = false;
        // Long enough for the computer's play 1.5 s into its turn and for the turn to pass on.
        table.harness().advance(5);
        EXPECT_EQ(s.players[1]->getCards().size(), c.computerCards);
        // In the first row the turn has stayed with seat 0, in the second it has come back to it.
        EXPECT_EQ(s.currentIndex, 0);
        EXPECT_FALSE(s.playedFlag);
    }
}
TEST(Turns, TheTurnPassesRoundTheTableAndEmptyHandsDealAgain) {
    TableFixture table;
    table.seat(3);
    ZMShared& s = shared();
    // One card each, all of different ranks, so the turn goes round without a capture and the
    // hands are empty after one round.
    table.giveHand(0, "1o");
    table.giveHand(1, "4b");
    table.giveHand(2, "7c");
    s.dealerIndex = 2;
    arrangeCoreMatch(0);
    controller().activatePlayer();
    EXPECT_EQ(s.currentIndex, 0);
    EXPECT_TRUE(s.players[0]->isMayMove());
    EXPECT_TRUE(s.players[0]->getAvatarPrsTimer()->isVisible());
    for (ZMPlayerBean* seat : s.players)
        EXPECT_EQ(seat->getPlname()->getTextColor(), (engine::Color4B{153, 153, 153, 150}));

    ASSERT_TRUE(controller().playCard(TableFixture::card("1o"), s.players[0]));
    ASSERT_TRUE(table.runUntil([&] { return s.currentIndex == 1; }, 2)) << "the turn passes when the card lands";
    EXPECT_TRUE(s.players[1]->isMayMove());
    EXPECT_FALSE(s.players[0]->getAvatarPrsTimer()->isVisible());
    // This step and the next lie on either side of 1.5 s, at 1.49 and 1.51 s.
    table.harness().advance(1.49);
    EXPECT_EQ(s.players[1]->getCards().size(), 1u);
    table.harness().advance(0.02);
    EXPECT_TRUE(s.players[1]->getCards().empty()) << "the computer plays 1.5 s into its turn";
    // Read before the last hand is empty, so that both the missing deal and the later one are
    // measured from the same number.
    const std::size_t stock = s.stock.size();
    ASSERT_TRUE(table.runUntil([&] { return s.currentIndex == 2; }, 2));
    EXPECT_EQ(s.stock.size(), stock) << "seat 2 still holds a card: no deal";

    ASSERT_TRUE(table.runUntil([&] { return s.players[2]->getCards().empty(); }, 2));
    // Waits for any change in the stock, so the exact number is left to the check below.
    ASSERT_TRUE(table.runUntil([&] { return s.stock.size() != stock; }, 2));
    // Three cards for each of three seats make 9; a deal that also put cards on the table would
    // take more.
    EXPECT_EQ(s.stock.size(), stock - 9) << "every hand is empty: a new hand is dealt";
}
TEST(Turns, DisablePlayersStopsEverySeat) {
    TableFixture table;
    table.seat(4);
    // Seats 1 and 2 stay without cards, so the call also has to cope with empty hands.
    table.giveHand(0, "1o 2o");
    table.giveHand(3, "4b");
    // Set by hand, so that seat 0 has a permission to lose and the check below means something.
    shared().players[0]->setMayMove(true);
    controller().disablePlayers();
    for (ZMPlayerBean* seat : shared().players) {
        EXPECT_FALSE(seat->isActif());
        EXPECT_FALSE(seat->isMayMove());
        EXPECT_TRUE(seat->getCards().empty());
    }
}

}  // namespace
}  // namespace ronda::play_test
