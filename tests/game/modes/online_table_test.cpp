// The online table driven message by message by a scripted peer in the same process: the
// connection screen, seating, the exchange that starts a deal on each side, the remote seat's
// moves, and every message of a peer that cannot be trusted.

#include "base/LanguageManager.h"
#include "app/RondaUnattended.h"
#include "base/ZMNativeCallbacks.h"
#include "engine/base64.h"
#include "engine/user_default.h"
#include "host/frame_codec.h"
#include "engine/image_fixture.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/progress_timer.h"
#include "game/modes/launched_game.h"
#include "host/online.h"
#include "modes/RondaOnlineScene.h"
#include "table/decisions/online_wire.h"
#include "base/ZMCardBean.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace modes_test {
namespace {

using ronda::online::encodeMove;
using ronda::rules::Card;

// Seating an opponent takes the fee, 200 - 10 = 190. A win then brings the balance to 210, while a
// loss leaves it at 190.
constexpr int kFee = 10, kPrize = 20, kBalance = 200;

// The other side of the transport, played by the test.
class ScriptedPeer : public host::OnlineTransport {
public:
    void initQuickGame() override { ++searches; }
    // Kept as one string, so a call with 1, 0, 0 reads "1 0 0" in the checks and a code can be
    // matched by its prefix.
    void gameAction(int code, int a, int b) override { actions.push_back(fmt::format("{} {} {}", code, a, b)); }
    // The view need not outlive the call, so the text is copied.
    void broadcast(int type, std::string_view text) override { sent.emplace_back(type, std::string(text)); }
    bool searchUnreachable() const override { return unreachable; }

    // Keeps the order of sending and leaves the other types out, so a test can count one kind of
    // message whatever else was sent.
    std::vector<std::string> payloadsOf(int type) const {
        std::vector<std::string> payloads;
        for (const auto& [t, text] : sent)
            if (t == type) payloads.push_back(text);
        return payloads;
    }

    int searches = 0;
    // Atomic, so that a test may change the answer in the middle of a search whichever thread asks
    // for it.
    std::atomic<bool> unreachable{false};
    std::vector<std::string> actions;
    std::vector<std::pair<int, std::string>> sent;
};

// Takes the suit from the card's file name and the rank from its code, which gives the value that
// the wire functions encode and that can be compared with ==.
Card cardOf(const ZMCardBean* card) { return {ZMFunctions::cardnature(card->getFileName()), card->getCode()}; }

// Four suits of ten ranks make 40 cards. There is no 8 or 9, which is why a move with rank 8 can
// serve as an impossible card further down. With the swap the pack is still complete, but no
// longer in sorted order.
std::string wholePack(bool swapFirstTwo = false) {
    std::vector<Card> pack;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12}) pack.push_back({suit, rank});
    if (swapFirstTwo) std::swap(pack[0], pack[1]);
    return ronda::online::encodeStock(pack);
}

// Tests go from openTable to seat and then talk through say. Among the messages, 4 asks for the
// stock, 17 carries it, 0 starts the deal and 5 the clock; 3 is a played card, 18 a card played on
// time-out, 2 gives the match up as lost and 15 says that the sender left.
class OnlineTable : public LaunchedGame {
protected:
    void SetUp() override {
        LaunchedGame::SetUp();
        // The pointer is shared, so the test reads its records from the same object that the game
        // calls.
        host::installOnlineTransport(peer);
    }
    void TearDown() override {
        // The transport and the deal order live outside the fixture, so they are cleared here or
        // the next test would start with them.
        host::installOnlineTransport(nullptr);
        ZMShared::getInstance()->dealOrder.clear();
        LaunchedGame::TearDown();
    }

    // The menu with one online entry (two seats, the test's stakes), once it shows.
    ZMSceneMenu* menuWithOnlineEntry(bool free) {
        storeBalance(kBalance);
        ZMHomeMenu entry = computerEntry(2, kFee, kPrize);
        entry.setOnline(true);
        // computerEntry marks its entry free, so the caller's choice has to be set after it.
        entry.setFree(free);
        useList({entry});
        return launch(5);
    }
    // The menu, then the online table on its connection screen.
    void openTable() {
        ZMSceneMenu* menu = menuWithOnlineEntry(false);
        ASSERT_NE(menu, nullptr);
        tapOn(*menu->getEntryButtons()[menu->getCurrentEntry()]);
        // Waits for the online scene itself, where chooseSelectedEntry looks for a RondaCPUScene.
        ASSERT_TRUE(harness->advanceUntil([] { return table() != nullptr && !isInTransition(); }, 5, 0));
    }
    static RondaOnlineScene* table() { return dynamic_cast<RondaOnlineScene*>(mainLayer()); }
    static ZMShared& s() { return *ZMShared::getInstance(); }
    // Seat 0 is the local player and seat 1 the remote one. Both helpers index without a check, so
    // use them only once the seats are filled.
    static ZMPlayerBean* me() { return s().players[0]; }
    static ZMPlayerBean* remote() { return s().players[1]; }

    // The host's callbacks arrive on a thread of their own.
    void seat(bool amFirst) {
        // Joining before the frame runs means that the callback has returned by then, so the
        // result does not depend on how the threads are scheduled.
        std::thread([amFirst] { ZMNativeCallbacks::initGamePlay("peer-1", "Peer", "NULL", amFirst); }).join();
        harness->advance(0);
    }
    // A message from the peer, and the frame that takes it; then a few more frames, for the
    // work it leaves to the next passes, unless `justTaken`.
    void say(int type, const std::string& payload = "", bool justTaken = false) {
        std::thread([type, payload] { ZMNativeCallbacks::onChatReceived(type, "", {{"params", payload}}); }).join();
        harness->advance(0);
        if (!justTaken) harness->advance(0.05);
    }
    // Seated as the side that does not deal, with the peer's stock `stock` and the deal done.
    void dealtAsSecond(const std::string& stock, bool justTaken = false) {
        // Seated second, this side asks for the stock with message 4 and gets it as 17. With
        // justTaken the two seconds for dealing are left out, so a test can look at the panel
        // right after the stock was taken or refused.
        openTable();
        seat(false);
        harness->advance(4);
        ASSERT_EQ(peer->payloadsOf(4).size(), 1u) << "the stock is asked for once";
        say(17, stock, justTaken);
        if (!justTaken) harness->advance(2);
    }

    std::shared_ptr<ScriptedPeer> peer = std::make_shared<ScriptedPeer>();
};

TEST_F(OnlineTable, TheConnectionScreenSearchesAndAbandoningCostsNothing) {
    openTable();
    EXPECT_EQ(peer->searches, 1);
    ASSERT_TRUE(dialogPanel()->isVisible());
    EXPECT_EQ(dialogPanel()->getTag(), 1);
    ASSERT_NE(dialogPanel()->getChildByTag(RondaOnlineScene::kSearchingTag), nullptr);
    EXPECT_TRUE(dialogPanel()->getChildByTag(RondaOnlineScene::kSearchingTag)->isVisible());
    EXPECT_NE(panelLabel("abandon"), nullptr);
    say(3, "02_3");  // nobody is seated: nothing to play it for
    EXPECT_EQ(table()->pendingMoves(), 0u);

    // On the connection screen the button with this tag abandons the search; in the leave
    // confirmation the same tag marks "Yes".
    tapOn(*dialogPanel()->getChildByTag(5015));
    harness->advance(1);
    EXPECT_NE(runningMenu(), nullptr);
    // Code 0 ends a search before anyone is seated; leaving once an opponent is seated is reported
    // with code 1.
    EXPECT_EQ(peer->actions, std::vector<std::string>{"0 0 0"});
    EXPECT_TRUE(peer->sent.empty());
    EXPECT_EQ(balance(), kBalance);
}

TEST_F(OnlineTable, ATrayLeftByAComputerTableIsGone) {
    ZMSceneMenu* menu = menuWithOnlineEntry(true);
    ASSERT_NE(menu, nullptr);
    engine::Node* trays = s().rootLayer(1);
    ASSERT_NE(trays, nullptr);
    trays->addChild(engine::Sprite::create());  // as the tea tray of the table before
    tapOn(*menu->getEntryButtons()[menu->getCurrentEntry()]);
    ASSERT_TRUE(harness->advanceUntil([] { return table() != nullptr && !isInTransition(); }, 5, 0));
    // The layer is looked up again, so the check holds whether opening the table emptied the old
    // layer or put another in its place.
    EXPECT_TRUE(s().rootLayer(1)->getChildren().empty());
}

TEST_F(OnlineTable, TheConnectionScreenSaysWhenTheOtherSideCannotBeReachedAndAbandonStillWorks) {
    openTable();
    // The notice is a child of the panel from the start and is only shown or hidden, so this one
    // pointer serves through the whole search.
    const engine::Node* notice = dialogPanel()->getChildByTag(RondaOnlineScene::kUnreachableTag);
    ASSERT_NE(notice, nullptr);
    const auto* label = dynamic_cast<const engine::Label*>(notice);
    ASSERT_NE(label, nullptr);
    const std::string text = LanguageManager::getInstance()->getStringForKey("online_unreachable");
    ASSERT_FALSE(text.empty());
    // A lookup that handed back nothing, or the key itself, could still match the label, so both
    // are ruled out before the texts are compared.
    EXPECT_NE(text, "online_unreachable");
    EXPECT_EQ(label->getString(), text);
    harness->advance(1.5);
    EXPECT_FALSE(notice->isVisible()) << "not while the other side answers";

    // The notice has to follow the transport's answer in both directions while the search goes on;
    // each wait gives the screen time to ask again.
    peer->unreachable = true;
    harness->advance(1.5);
    EXPECT_TRUE(notice->isVisible());
    peer->unreachable = false;
    harness->advance(1.5);
    EXPECT_FALSE(notice->isVisible()) << "gone once the other side answers";

    peer->unreachable = true;
    harness->advance(1.5);
    ASSERT_TRUE(notice->isVisible());
    tapOn(*dialogPanel()->getChildByTag(5015));
    harness->advance(1);
    EXPECT_NE(runningMenu(), nullptr) << "the abandon button still leads back";
    EXPECT_EQ(peer->actions, std::vector<std::string>{"0 0 0"});
    EXPECT_EQ(balance(), kBalance);
}

TEST_F(OnlineTable, WithoutATransportTheOnlineEntrySaysOnlinePlayIsNotSetUp) {
    // SetUp has installed the scripted peer, so it must be taken out before the menu is used.
    host::installOnlineTransport(nullptr);
    ZMSceneMenu* menu = menuWithOnlineEntry(true);
    ASSERT_NE(menu, nullptr);
    tapOn(*menu->getEntryButtons()[menu->getCurrentEntry()]);
    harness->advance(1);
    EXPECT_EQ(runningMenu(), menu) << "no table opens";
    EXPECT_TRUE(menu->isDialogOpen());
    const std::string notice = LanguageManager::getInstance()->getStringForKey("online_not_set_up");
    ASSERT_FALSE(notice.empty());
    // This notice stands on the menu's own popup and not on the table's dialog panel, so
    // panelLabel cannot find it.
    const auto& children = menu->getPopupPanel()->getChildren();
    EXPECT_TRUE(std::any_of(children.begin(), children.end(), [&](engine::Node* node) {
        auto* label = dynamic_cast<engine::Label*>(node);
        return label && label->getString() == notice;
    }));
    EXPECT_EQ(balance(), kBalance);
}

TEST_F(OnlineTable, TheOpponentsPictureIsTheirPhotoOrTheAnonymousAvatar) {
    const auto picture = harness->writableDirectory() + "/photo.png";
    // The odd size of 7 by 5 is what later shows that the photo itself was decoded and used.
    media_test::writePng(picture, 7, 5, {10, 20, 30, 255});
    const std::string photo = engine::base64Encode(media_test::readBytes(picture));
    struct Case {
        std::string photo;
        bool anonymous;
    };
    // The last case is valid Base64 but a broken picture: 40 characters decode to 30 bytes, while
    // a PNG's signature and header chunk alone take 33.
    const Case cases[] = {{photo, false}, {"NULL", true}, {"", true}, {"not Base64!", true}, {photo.substr(0, 40), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo.substr(0, 12));
        openTable();
        // Called directly because seat passes "NULL" as the photo. The join keeps the reference to
        // c valid for the thread.
        std::thread([&c] { ZMNativeCallbacks::initGamePlay("peer-1", "Peer", c.photo, true); }).join();
        harness->advance(0);
        const engine::Sprite* avatar = s().opponentAvatar.get();
        ASSERT_NE(avatar, nullptr);
        const engine::Sprite* anonymous = engine::Sprite::create("img/av/avatar-anonym.png");
        // Rests on sprites of the same file sharing one texture, so equal textures mean that the
        // anonymous avatar is shown.
        EXPECT_EQ(avatar->getTexture() == anonymous->getTexture(), c.anonymous);
        if (!c.anonymous) EXPECT_EQ(avatar->getContentSize(), engine::Size(7, 5));
        TearDown();
        SetUp();
        // SetUp has just installed the old peer again, which still holds the records of the
        // previous case, so a new one takes its place.
        peer = std::make_shared<ScriptedPeer>();
        host::installOnlineTransport(peer);
    }
}

TEST_F(OnlineTable, EachSideSeesTheOthersSignedInPictureThroughTheDirectTransport) {
    const auto pictureOf = [this](const std::string& name, int width, int height) {
        const auto file = harness->writableDirectory() + "/" + name + ".png";
        media_test::writePng(file, width, height, {10, 20, 30, 255});
        return engine::base64Encode(media_test::readBytes(file));
    };
    // The two pictures have the same colour and differ in size, so 7 by 5 against 9 by 4 tells
    // whose picture arrived.
    const std::string mine = pictureOf("mine", 7, 5), theirs = pictureOf("theirs", 9, 4);
    engine::UserDefault::getInstance()->setStringForKey(ZMShared::FB_AUTH_OK, "true");
    engine::UserDefault::getInstance()->setStringForKey("FPRFLPC", mine);
    // Checks the stored settings before any socket is opened, so a wrong picture in the greeting
    // below can only come from the transport's side.
    EXPECT_EQ(localPlayerPicture(), mine);

    // The game listens as the program would; the test joins it as the other game.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind picks a free one. getsockname writes that port back into
    // the same struct, which then serves both for the listen address and for connecting.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t size = sizeof at;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&at), &size);
    ::close(probe);
    std::string error;
    // The probe socket is closed by now, which frees its port for the game to listen on. This
    // transport takes the place of the scripted peer.
    ASSERT_TRUE(installRondaTransport("listen:" + std::to_string(ntohs(at.sin_port)), error)) << error;
    // The other tests call these callbacks themselves; here the transport has to reach them.
    ZMNativeCallbacks::install();
    openTable();
    const int other = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(other, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    timeval wait{0, 100000};
    ::setsockopt(other, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

    host::FrameReader reader(1 << 20);
    std::optional<host::Frame> hello;
    char buffer[4096];
    // Each recv gives up after 0.1 seconds, so 30 rounds wait about 3 seconds at most. One read
    // may bring part of a frame or several, so the reader gathers the bytes and is emptied after
    // each round.
    for (int i = 0; i < 30 && !hello; ++i) {
        if (const ssize_t n = ::recv(other, buffer, sizeof buffer, 0); n > 0)
            reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        while (auto frame = reader.next())
            if (frame->kind == host::FrameKind::Hello) hello = frame;
    }
    ASSERT_TRUE(hello) << "the game greets the other side";
    EXPECT_EQ(hello->photo, mine) << "with the signed-in player's picture";

    host::Frame greeting{host::FrameKind::Hello, "peer-1", "Peer", theirs, 0, ""};
    const std::string bytes = host::encodeFrame(greeting);
    // MSG_NOSIGNAL turns a connection closed by the game into a failed check; without it SIGPIPE
    // would end the test process.
    ASSERT_EQ(::send(other, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    // The greeting comes in on the transport's thread, in real time.
    for (int i = 0; i < 150 && !s().opponentAvatar; ++i) {
        // Real time and virtual time move on together by 20 milliseconds, so 150 rounds allow 3
        // seconds on both clocks.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        harness->advance(0.02);
    }
    ASSERT_NE(s().opponentAvatar, nullptr) << "the opponent is seated";
    EXPECT_EQ(s().opponentAvatar->getContentSize(), engine::Size(9, 4)) << "the other side's picture";
    EXPECT_EQ(remote()->getPlname()->getString(), "Peer");
    ::close(other);
    uninstallRondaTransport();
}

TEST_F(OnlineTable, TheDealerSendsItsStockOnceAskedAndDealsOnceOnStart) {
    openTable();
    seat(true);
    EXPECT_EQ(balance(), kBalance - kFee) << "the fee is taken once the opponent is seated";
    EXPECT_FALSE(dialogPanel()->getChildByTag(RondaOnlineScene::kSearchingTag)->isVisible());
    ASSERT_EQ(s().players.size(), 2u);
    EXPECT_EQ(remote()->getPid(), "peer-1");
    EXPECT_EQ(remote()->getPlname()->getString(), "Peer");
    // The seat is already taken, so neither the players nor the fee may change.
    seat(true);
    EXPECT_EQ(balance(), kBalance - kFee) << "a second opponent is not seated";

    say(4);  // before this side has shuffled
    // A request that comes too early is not lost: the flag keeps it until the shuffle, which sends
    // the stock and clears the flag.
    EXPECT_TRUE(s().stockRequested);
    EXPECT_TRUE(peer->payloadsOf(17).empty());
    harness->advance(4);
    ASSERT_EQ(peer->payloadsOf(17).size(), 1u) << "sent right after the shuffle";
    EXPECT_FALSE(s().stockRequested);
    // Has to be copied before the start message, because the deal takes cards out of this stock.
    std::vector<Card> stock;
    for (const ZMCardBean* card : s().stock) stock.push_back(cardOf(card));
    EXPECT_EQ(peer->payloadsOf(17)[0], ronda::online::encodeStock(stock));

    say(0);
    harness->advance(2);
    EXPECT_EQ(me()->getCards().size(), 3u);
    EXPECT_EQ(remote()->getCards().size(), 3u);
    // 40 cards less 3 for each of the two seats and 4 on the table leave 30.
    EXPECT_EQ(s().stock.size(), 30u);
    EXPECT_EQ(peer->payloadsOf(5).size(), 1u);
    say(0);
    say(4);
    harness->advance(2);
    EXPECT_EQ(s().stock.size(), 30u) << "one deal per start";
    EXPECT_EQ(peer->payloadsOf(17).size(), 1u) << "the stock is not asked for in the middle of a deal";
    // Seat 1 is the remote side; this side dealt, so the other one opens.
    EXPECT_EQ(s().currentIndex, 1) << "the side that does not deal plays first";
}

TEST_F(OnlineTable, ThePeerCanOnlyPlayTheRemoteSeatsCardsInItsTurn) {
    openTable();
    seat(true);
    harness->advance(4);
    say(4);
    say(0);
    harness->advance(2);
    ASSERT_EQ(remote()->getCards().size(), 3u);
    // Without the move on the remote side, the messages below could be held back for being out of
    // turn and would show nothing about their own faults.
    ASSERT_TRUE(remote()->isMayMove());
    const ZMCardBean* mine = me()->getCards()[0];
    const ZMCardBean* inStock = s().stock[0];
    // A card the peer may really play, so in the cases that use it only the time-out count is
    // wrong.
    const Card theirs = cardOf(remote()->getCards()[0]);
    const std::size_t onTable = s().tableCards.size();

    struct Case {
        int type;
        std::string payload;
        const char* why;
    };
    // A move reads as time-out count, suit, underscore, rank: "02_3" is count 0, suit 2, rank 3. A
    // touch play has count 0 and a time-out play has 1 to 5, so each case breaks one of these
    // rules or names a card that the remote seat does not hold.
    const std::vector<Case> hostile = {
        {3, "", "empty"},
        {3, "0", "too short"},
        {3, "0213", "no _"},
        {3, "0a_3", "not digits"},
        {3, "02_99999999999", "a number too large"},
        {3, "04_1", "suit digit 4"},
        {3, "02_8", "rank 8"},
        {3, encodeMove({1, theirs}), "a touch play with a count"},
        {18, encodeMove({0, theirs}), "a time-out without its count"},
        {18, encodeMove({6, theirs}), "a sixth time-out played"},
        {3, encodeMove({0, cardOf(mine)}), "a card of the local seat"},
        {18, encodeMove({1, cardOf(mine)}), "a card of the local seat on time-out"},
        {3, encodeMove({0, cardOf(inStock)}), "a card still in the stock"},
        {17, wholePack(), "a stock sent to the dealer"},
        {0, "", "a second start"},
        {99, "00_0", "an unknown type"},
    };
    // The cases share one match, so each refusal must leave it exactly as it was for the next; the
    // half second gives a move taken by mistake time to show.
    for (const Case& c : hostile) {
        say(c.type, c.payload);
        harness->advance(0.5);
        EXPECT_EQ(remote()->getCards().size(), 3u) << c.why;
        EXPECT_EQ(me()->getCards().size(), 3u) << c.why;
        EXPECT_EQ(s().tableCards.size(), onTable) << c.why;
        EXPECT_EQ(s().stock.size(), 30u) << c.why;
        EXPECT_TRUE(ZMResultDialog::shownKey().empty()) << c.why;
    }

    say(ZMFunctions::kAnswerPassMessage, "00_0");
    EXPECT_EQ(table()->pendingMoves(), 0u) << "a pass with no answer window is no move";
    // Plays the second card, so the seat has to find the card by its value. The count comes from
    // the message: with 2, the dot tagged 2 is hidden and the one tagged 20 appears.
    say(18, encodeMove({2, cardOf(remote()->getCards()[1])}));
    EXPECT_EQ(remote()->getCards().size(), 2u) << "the remote seat's own card, played on its time-out";
    EXPECT_EQ(remote()->getTimeOver(), 2);
    EXPECT_FALSE(remote()->getDotsOver()->getChildByTag(2)->isVisible());
    EXPECT_TRUE(remote()->getDotsOver()->getChildByTag(20)->isVisible());

    // The time-out play has passed the turn to the local seat, so this valid move comes too early
    // and waits.
    say(3, encodeMove({0, cardOf(remote()->getCards()[0])}));
    harness->advance(0.5);
    EXPECT_EQ(remote()->getCards().size(), 2u) << "out of turn: held until the remote seat's turn";
    EXPECT_EQ(table()->pendingMoves(), 1u);
    // These moves are well formed, so it is the limit on waiting moves that stops them and not the
    // check of their text.
    for (int i = 0; i < 20; ++i) say(3, "01_1");
    EXPECT_EQ(table()->pendingMoves(), RondaOnlineScene::kMaxPendingMoves) << "a flood is not kept";
}

TEST_F(OnlineTable, TheOtherPlayerLeavingWinsTheMatchOnceAndLaterMessagesChangeNothing) {
    openTable();
    seat(true);
    harness->advance(4);
    say(4);
    say(0);
    harness->advance(2);
    // Looks right after the frame that takes the message, because the result dialog follows within
    // the next second.
    say(15, "00_0", true);
    EXPECT_NE(panelLabel("playerdisc"), nullptr) << "the player-left notice";
    EXPECT_TRUE(me()->getCards().empty());
    harness->advance(1);
    EXPECT_EQ(ZMResultDialog::shownKey(), "slYouWin");
    EXPECT_EQ(balance(), kBalance - kFee + kPrize);
    // The two numbers after code 10 depend on the match, so only the prefix is compared; the blank
    // keeps out longer codes that begin with 10.
    const auto reports = std::count_if(peer->actions.begin(), peer->actions.end(),
                                       [](const std::string& a) { return a.starts_with("10 "); });
    EXPECT_EQ(reports, 1) << "the final scores are reported";

    // With the key emptied, a second result would show up as a key that is set again. Messages 15
    // and 2 would each end a match that was still running.
    ZMResultDialog::forget();
    for (int type : {15, 2, 3, 18, 5}) say(type, type == 3 ? "01_1" : "00_0");
    harness->advance(1);
    EXPECT_TRUE(ZMResultDialog::shownKey().empty()) << "no second result";
    EXPECT_EQ(balance(), kBalance - kFee + kPrize);
}

TEST_F(OnlineTable, LeavingDuringTheMatchTellsThePeerAndAfterTheResultOnlyEndsTheGame) {
    enum class Way { BackKey, LeaveButton, AfterResult };
    for (Way way : {Way::BackKey, Way::LeaveButton, Way::AfterResult}) {
        const bool afterResult = way == Way::AfterResult;
        SCOPED_TRACE(afterResult ? "after the result" : way == Way::BackKey ? "Back during the match"
                                                                            : "the leave button during the match");
        openTable();
        seat(true);
        harness->advance(4);
        say(4);
        say(0);
        harness->advance(2);
        if (afterResult) {
            // Message 2 is the peer giving up its match as lost, the shortest way to a result on
            // this side.
            say(2, "00_0");
            harness->advance(1);
            ASSERT_EQ(ZMResultDialog::shownKey(), "slYouWin");
            tapOn(*dialogPanel()->getChildByTag(ZMResultDialog::kBackButtonTag));
        } else {
            if (way == Way::BackKey) {
                harness->releaseBackKey();
            } else {
                engine::Node* leave = mainLayer()->getChildByTag(ZMFunctions::kLeaveButtonTag);
                ASSERT_NE(leave, nullptr) << "every table has a leave button";
                tapOn(*leave);
            }
            harness->advance(0.5);
            tapOn(*dialogPanel()->getChildByTag(5015));
        }
        harness->advance(1);
        EXPECT_NE(runningMenu(), nullptr);
        // Once the result stands the peer needs no word of the leaving, but the host is told with
        // code 1 in each of the three ways.
        EXPECT_EQ(peer->payloadsOf(15).size(), afterResult ? 0u : 1u);
        EXPECT_EQ(peer->actions.back(), "1 0 0");
        TearDown();
        SetUp();
        peer = std::make_shared<ScriptedPeer>();
        host::installOnlineTransport(peer);
    }
}

TEST_F(OnlineTable, OnlyAStockOfTheWholePackStartsTheDeal) {
    const std::string whole = wholePack();
    // An entry is suit, underscore, rank and semicolon. The last one, "3_12;", is five characters
    // long, so cutting five removes exactly one card; adding "0_1;" brings the number back to 40
    // with one card twice, which a check of the count alone would accept.
    const std::string cases[] = {
        "0_1;" + whole.substr(whole.find(';') + 1, whole.size()) + "0_1;",  // a card twice, 41 entries
        whole.substr(0, whole.size() - 5) + "0_1;",                          // a card twice, 40 entries
        whole.substr(0, whole.size() - 5),                                   // 39 cards
        "garbage",
        "",
    };
    for (const std::string& stock : cases) {
        SCOPED_TRACE(stock.substr(0, 12));
        // Takes only the frame that refuses the stock, so the notice is still on the panel before
        // the result replaces it.
        dealtAsSecond(stock, true);
        EXPECT_TRUE(peer->payloadsOf(0).empty()) << "no start for a stock refused";
        EXPECT_TRUE(me()->getCards().empty());
        EXPECT_TRUE(s().tableCards.empty());
        EXPECT_NE(panelLabel("playerdisc"), nullptr) << "the match ends as broken off";
        harness->advance(1);
        EXPECT_EQ(ZMResultDialog::shownKey(), "slYouWin");
        TearDown();
        SetUp();
        peer = std::make_shared<ScriptedPeer>();
        host::installOnlineTransport(peer);
    }
}

TEST_F(OnlineTable, TheSecondSideDealsThePeersStockInItsOrderAndStartsOneClock) {
    openTable();
    seat(false);
    say(0);  // a start before the stock
    harness->advance(4);
    EXPECT_TRUE(me()->getCards().empty());
    say(17, wholePack(true));
    // Message 0 is this side's answer to a stock it accepts, and it tells the dealer to deal as
    // well.
    ASSERT_EQ(peer->payloadsOf(0).size(), 1u);
    harness->advance(2);
    EXPECT_EQ(me()->getCards().size(), 3u);
    EXPECT_EQ(remote()->getCards().size(), 3u);
    EXPECT_EQ(s().tableCards.size(), 4u);
    // What is left of the stock keeps the peer's order.
    std::vector<Card> sent = *ronda::online::parseStock(wholePack(true));
    std::vector<Card> left;
    for (const ZMCardBean* card : s().stock) left.push_back(cardOf(card));
    // Removes the dealt cards from the order that was sent. What remains must equal the stock card
    // by card, which checks the order without assuming from which end the cards are dealt.
    std::erase_if(sent, [&](const Card& c) { return std::find(left.begin(), left.end(), c) == left.end(); });
    EXPECT_EQ(left, sent);
    EXPECT_EQ(s().currentIndex, 0) << "the side that does not deal plays first";

    say(5);
    engine::ProgressTimer* ring = me()->getAvatarPrsTimer();
    harness->advance(3);
    const float running = ring->getPercentage();
    EXPECT_LT(running, 100);
    // If this started the clock afresh, the ring would stand near full a moment later, above the
    // value read after three seconds.
    say(5);
    harness->advance(0.1);
    EXPECT_LT(ring->getPercentage(), running) << "a second 5 starts no second clock";
}

TEST_F(OnlineTable, SixTimeOutsLoseTheMatchAndEachOfTheFirstFiveIsSent) {
    dealtAsSecond(wholePack());
    say(5);
    // The peer plays its first card whenever its seat may move; the local player never does.
    const auto remoteToMoveOrResult = [] {
        // The peer waits for its turn, a card in hand and a round that is still going, so the
        // first card exists and the move is not one that has to be held.
        return !ZMResultDialog::shownKey().empty() ||
               (s().currentIndex == 1 && remote()->isMayMove() && !remote()->getCards().empty() && !s().roundOver);
    };
    // The local player does nothing, so each wait has to outlast a whole turn of its clock, which
    // then plays for it.
    while (harness->advanceUntil(remoteToMoveOrResult, 120, 0.05) && ZMResultDialog::shownKey().empty())
        say(3, encodeMove({0, cardOf(remote()->getCards()[0])}));
    EXPECT_EQ(ZMResultDialog::shownKey(), "slYouLose");
    const std::vector<std::string> timeOuts = peer->payloadsOf(18);
    // The first five time-outs each send the card played, with counts 1 to 5. The sixth plays
    // none: it sends message 2 and loses the match, so no count of 6 goes out.
    ASSERT_EQ(timeOuts.size(), 5u);
    for (int t = 1; t <= 5; ++t) EXPECT_EQ(timeOuts[t - 1].substr(0, 1), std::to_string(t));
    EXPECT_EQ(peer->payloadsOf(2), std::vector<std::string>{"00_0"});
    EXPECT_EQ(balance(), kBalance - kFee);
}

}  // namespace
}  // namespace modes_test
