/*
 * Checks the shared game record: the values it starts with, how init lays the zones and clears a
 * match, where the computer names come from, who the local player is, the random text and the
 * layer tree; the last test covers the trace log's switch. A test fills a fresh record by hand,
 * calls the method and reads the public fields back. The names source, install settings, device
 * seed and log switches lie outside the record and outlast it, so a test that changes one puts it
 * back for the next.
 */
#include "base/ZMInstallSettings.h"
#include "base/ZMLog.h"
#include "base/ZMShared.h"
#include "engine/log.h"
#include "engine/node.h"
#include "base/ZMRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Puts the remote computer-name list in place for one test.
class RemoteNames {
public:
    // The text is moved into the source itself, so the source does not depend on the caller's
    // string.
    explicit RemoteNames(std::string text) {
        ZMShared::setRemoteNamesSource([text = std::move(text)] { return text; });
    }
    // Runs even when a failed assertion leaves the test early. The empty function is not the same
    // as a source that returns an empty text: the first brings back the registered default list,
    // the second leaves the built-in names.
    ~RemoteNames() { ZMShared::setRemoteNamesSource({}); }
};

TEST(SharedRecord, Creation) {
    ZMShared s;
    EXPECT_FLOAT_EQ(s.cardWidth, 51);
    EXPECT_FLOAT_EQ(s.cardHeight, 81);
    EXPECT_EQ(s.winnerIndex, -1);
    EXPECT_EQ(s.playerCount, 0);
    EXPECT_EQ(s.soundExt, "mp3");
    // Fatal on failure, because the next lines read through the pointer.
    ASSERT_NE(s.emptyCard, nullptr);
    EXPECT_EQ(s.emptyCard->getFileName(), "");
    EXPECT_EQ(s.emptyCard->getCode(), 0);
    EXPECT_TRUE(s.players.empty());
    EXPECT_EQ(s.myPlayer, nullptr);

    ASSERT_EQ(s.computerNames.size(), 35u);
    EXPECT_EQ(s.computerNames.front(), "Larbi");
    EXPECT_EQ(s.computerNames[3], "Zorbat");
    EXPECT_EQ(s.computerNames.back(), "Amjad");

    ASSERT_EQ(s.testDevices.size(), 4u);
    for (const std::string& id : s.testDevices) {
        EXPECT_EQ(id.size(), 32u);
        // The parameter is an unsigned char because isxdigit is undefined for the negative values
        // a plain char may hold.
        EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); })) << id;
    }
}

TEST(SharedRecord, ScramblingSettingsComeFromTheInstallation) {
    ZMInstallSettings::replace({"#q2Z", 4242});
    EXPECT_EQ(ZMShared::PREFIX_ENCRYPT(), "#q2Z");
    EXPECT_EQ(ZMShared::SECRET_KEY_INT(), 4242);
    // Puts the built-in settings back for later tests. The check after it also shows that the
    // prefix is read at each call and not kept from the first one.
    ZMInstallSettings::replace(ZMInstallSettings::builtIn());
    EXPECT_EQ(ZMShared::PREFIX_ENCRYPT(), ZMInstallSettings::builtIn().prefixEncrypt);
}

TEST(SharedRecord, InitLaysTheZonesColumnByColumnAlternatingRows) {
    ZMShared s;
    s.visibleWidth = 480;
    s.visibleHeight = 320;
    // Has to come before init, which places the zones at the columns and rows computed here.
    s.layoutTable(51, 81);
    s.init();
    ASSERT_EQ(s.zones.size(), 10u);
    // Two zones share a column: zone 7 stands in column 7 / 2 = 3 and, as 7 % 2 = 1, in the lower
    // row.
    for (int i = 0; i < 10; ++i) {
        const ZMCardZone* zone = s.zones[i];
        EXPECT_EQ(zone->getIndex(), i);
        EXPECT_FLOAT_EQ(zone->getZoneX(), s.columnX[i / 2]) << i;
        EXPECT_FLOAT_EQ(zone->getZoneY(), s.rowY[i % 2]) << i;  // even upper, odd lower
        EXPECT_EQ(zone->getRondaCardContainer(), nullptr);
    }
    // The upper row has the larger value, as y grows upwards.
    EXPECT_GT(s.rowY[0], s.rowY[1]);
    EXPECT_FLOAT_EQ(s.zones[2]->getZoneX(), 184);
}

TEST(SharedRecord, InitResetsTheMatchPart) {
    ZMShared s;
    // The card and the seat live on the stack while the record points to them, so init may forget
    // them but must not delete them.
    ZMCardBean card("oros1", 3);
    ZMPlayerBean seat('y', 'b', 0, 0);
    s.players = {&seat};
    s.deck = s.stock = s.tableCards = {&card};
    s.lastPlayedCard = &card;
    s.dealOrder = {"a", "b"};
    // Each field of the match gets a value other than the one expected after init; otherwise its
    // check would pass with init doing nothing.
    s.onlineMode = s.onlinePlaying = s.launching = s.roundOver = s.playedFlag = true;
    s.currentIndex = 2;
    s.lastCapturerIndex = 3;
    s.winnerIndex = 1;
    s.sameRankCount = 2;
    s.emptyCard->setCode(9);
    s.myPlayerName = "Kept";
    s.playerCount = 3;

    s.init();
    EXPECT_TRUE(s.players.empty());
    EXPECT_TRUE(s.deck.empty());
    EXPECT_TRUE(s.stock.empty());
    EXPECT_TRUE(s.tableCards.empty());
    EXPECT_TRUE(s.dealOrder.empty());
    EXPECT_EQ(s.lastPlayedCard, nullptr);
    EXPECT_FALSE(s.onlineMode || s.onlinePlaying || s.launching || s.roundOver || s.playedFlag);
    EXPECT_EQ(s.currentIndex, 0);
    EXPECT_EQ(s.lastCapturerIndex, 0);
    EXPECT_EQ(s.winnerIndex, -1);
    EXPECT_EQ(s.sameRankCount, 0);
    EXPECT_EQ(s.emptyCard->getCode(), 0);
    // Identity and table size are not part of a match.
    EXPECT_EQ(s.myPlayerName, "Kept");
    EXPECT_EQ(s.playerCount, 3);
}

TEST(SharedRecord, InitTakesTheRemoteComputerNames) {
    struct Case {
        std::string remote;
        std::vector<std::string> names;
    };
    // An empty name at the start or in the middle is kept, but one after the last comma is
    // dropped: "Omar,Aya," gives two names, and so does ",Omar", the first of them empty.
    const Case cases[] = {
        {"Omar,,Aya", {"Omar", "", "Aya"}},
        {"Omar,Aya,", {"Omar", "Aya"}},
        {",Omar", {"", "Omar"}},
        {"Nadia", {"Nadia"}},
    };
    for (const Case& c : cases) {
        RemoteNames remote(c.remote);
        ZMShared s;
        s.init();
        EXPECT_EQ(s.computerNames, c.names) << c.remote;
    }
}

// One record set up table after table: each init takes the list as it is then, whatever the
// last one split or the game did to the names since.
TEST(SharedRecord, InitFollowsTheRemoteNamesAsTheyChange) {
    // The source reads this local string by reference, so a new value reaches the next init
    // without a new source. The source has to be cleared before the string goes out of scope, or
    // it would refer to a dead object.
    std::string text = "Omar,Aya";
    ZMShared::setRemoteNamesSource([&text] { return text; });
    ZMShared s;
    s.init();
    EXPECT_EQ(s.computerNames, (std::vector<std::string>{"Omar", "Aya"}));
    // The names now differ while the remote text is the same as at the last init, so init cannot
    // skip the refill just because the text has not changed.
    s.computerNames.assign({"Changed"});
    s.init();
    EXPECT_EQ(s.computerNames, (std::vector<std::string>{"Omar", "Aya"}));
    text = "Nadia,,Sami";
    s.init();
    EXPECT_EQ(s.computerNames, (std::vector<std::string>{"Nadia", "", "Sami"}));
    text = "Omar,Aya";
    s.init();
    EXPECT_EQ(s.computerNames, (std::vector<std::string>{"Omar", "Aya"}));
    ZMShared::setRemoteNamesSource({});
}

TEST(SharedRecord, WithoutRemoteNamesTheBuiltInOnesStay) {
    {
        // An empty text counts as no list, so the 35 names a new record starts with stay in place.
        RemoteNames remote("");
        ZMShared s;
        s.init();
        ASSERT_EQ(s.computerNames.size(), 35u);
        EXPECT_EQ(s.computerNames.front(), "Larbi");
    }
    // Until remote configuration answers, the registered default is the remote list.
    ZMShared s;
    s.init();
    ASSERT_EQ(s.computerNames.size(), 24u);
    EXPECT_EQ(s.computerNames.front(), "Abbas");
    EXPECT_EQ(s.computerNames.back(), "Aya");
}

TEST(SharedRecord, IsMe) {
    ZMShared s;
    s.myPlayerId = "me";
    ZMPlayerBean mine('y', 'b', 0, 0), other('o', 't', 0, 0), third('o', 'l', 0, 0);
    mine.setPid("other");  // offline, seat 0 is the local player whatever the ids say
    other.setPid("me");
    third.setPid("x");
    s.players = {&mine, &other, &third};

    EXPECT_TRUE(s.isMe(0, false));
    EXPECT_FALSE(s.isMe(1, false));
    EXPECT_FALSE(s.isMe(2, false));
    EXPECT_FALSE(s.isMe(0, true));
    EXPECT_TRUE(s.isMe(1, true));
    EXPECT_FALSE(s.isMe(2, true));
    // An index past the last seat, like a negative one, is answered with false and must not be
    // looked up in the list.
    EXPECT_FALSE(s.isMe(3, true));
    EXPECT_FALSE(s.isMe(-1, true));
}

TEST(SharedRecord, GenRandomDrawsTenAlphanumericsFromTheDevice) {
    // Setting the seed starts the draws afresh, so 12345 gives the same text again even after
    // other seeds were used.
    auto drawWith = [](std::uint32_t seed) {
        ZMRandom::setDeviceSeed([seed] { return seed; });
        return ZMShared().genRandom();
    };
    const std::string a = drawWith(12345);
    EXPECT_EQ(a.size(), 10u);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](unsigned char c) { return std::isalnum(c); })) << a;
    EXPECT_EQ(drawWith(12345), a);
    EXPECT_NE(drawWith(54321), a);
    EXPECT_EQ(drawWith(0), drawWith(1));  // a zero seed becomes 1
    ZMRandom::setDeviceSeed({});
}

TEST(SharedRecord, RootNodeLayersInDrawingOrder) {
    // No frame runs here to drain the pool: drained at the end, the tree goes with the record.
    struct DrainAtEnd {
        // Locals are destroyed in reverse order, so this runs after the record declared below has
        // let go of the tree, and also when a failed check ends the test early.
        ~DrainAtEnd() { engine::AutoreleasePool::instance().drain(); }
    } drain;
    ZMShared s;
    s.buildRootNode();
    ASSERT_TRUE(s.rootNode);
    std::vector<std::pair<int, int>> layers;  // (tag, z) in drawing order
    for (const engine::Node* layer : s.rootNode->getChildren()) layers.emplace_back(layer->getTag(), layer->getLocalZOrder());
    // Drawing follows z, from -1 to 8, and not the tag: tag 3 is drawn before tag 2, and tag 4 is
    // not used.
    const std::vector<std::pair<int, int>> expected = {{0, -1}, {1, 0}, {5, 1}, {6, 2}, {3, 3},
                                                       {2, 4},  {7, 5}, {8, 6}, {9, 7}, {10, 8}};
    EXPECT_EQ(layers, expected);
    // Tag 5 is the third child, so the lookup goes by tag and not by position; a tag without a
    // layer gives null.
    EXPECT_EQ(s.rootLayer(5), s.rootNode->getChildren()[2]);
    EXPECT_EQ(s.rootLayer(4), nullptr);
}

TEST(TraceLog, SilentUnlessSwitchedOnForDebugging) {
    // The level is set to Debug so that the silence is due to the trace switch and not to the
    // level filter; the old level is put back at the end.
    const engine::log::Level level = engine::log::level();
    engine::log::setLevel(engine::log::Level::Debug);
    testing::internal::CaptureStderr();
    ZMLog::wlog("deal", 3);
    ZMLog::wlog("slot", 2.5);
    ZMLog::wlog("seat", "Omar", "top");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ZMLog::setTraceEnabled(true);
    testing::internal::CaptureStderr();
    ZMLog::wlog("seat", "Omar", "top");
    // Searches within the output, so text the log may put around the message does not matter. The
    // parts are joined by single spaces.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("seat Omar top"), std::string::npos);
    ZMLog::setTraceEnabled(false);
    engine::log::setLevel(level);
}

}  // namespace
