#include "base/FirebaseHelper.h"
#include "base/ZMShared.h"
#include "host/settings.h"
#include "table/ZMTurnClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A temporary directory holding the configuration document of one case.
class ConfigDocument {
public:
    ConfigDocument() {
        char pattern[] = "/tmp/ronda-firebase-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    ~ConfigDocument() { fs::remove_all(root_); }

    fs::path write(const std::string& json) const {
        const fs::path file = root_ / "remote-config.json";
        std::ofstream(file) << json;
        return file;
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// The values of a document as if an earlier launch had activated it, read at start-up.
void startWith(FirebaseHelper& helper, const fs::path& document) {
    sdk::RemoteConfig::Options options;
    options.document = document;
    options.activateDocumentAtStart = !document.empty();
    helper.initializeService(options);
    helper.ZMFBInitRemoteConfig();
}

// Restores the host's settings after a case changes them.
class HostSettings : public ::testing::Test {
protected:
    void TearDown() override { host::setSettings(saved_); }
    host::Settings saved_ = host::settings();
};

// A configuration document whose "ListMenusJson" text is `listJson`.
std::string withGameList(const std::string& listJson) {
    std::string escaped;
    for (char ch : listJson) {
        if (ch == '"' || ch == '\\') escaped += '\\';
        escaped += ch;
    }
    return R"({"ListMenusJson": ")" + escaped + "\"}";
}

struct Entry {
    int mizCoins, winCoins, nPlayers;
    bool online, free, scaleIt, compete;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries(const FirebaseHelper& helper) {
    std::vector<Entry> list;
    for (const ZMHomeMenu* e : helper.getListMenus())
        list.push_back({e->getMizCoins(), e->getWinCoins(), e->getNPlayers(), e->isOnline(), e->isFree(), e->isScaleIt(),
                        e->isCompete()});
    return list;
}

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{" << e.mizCoins << "," << e.winCoins << "," << e.nPlayers << "," << e.online << e.free << e.scaleIt
               << e.compete << "}";
}

TEST(RemoteConfigValues, WithNothingFetchedTheRegisteredDefaultsHold) {
    FirebaseHelper helper;
    startWith(helper, {});
    const std::vector<Entry> defaults = {{1, 2, 2, false, false, false, false},
                                         {10, 20, 2, true, true, true, false},
                                         {50, 100, 2, true, false, false, false},
                                         {100, 200, 2, true, false, false, false}};
    EXPECT_EQ(entries(helper), defaults);
    EXPECT_EQ(helper.getCoinsStart(), 500);
    EXPECT_EQ(helper.getCoinsRewardMatch(), 10);
    EXPECT_EQ(helper.getCoinsDailyBonus(), 20);
    EXPECT_EQ(helper.getTClockTime(), 15);
    EXPECT_EQ(helper.getTSpinTime(), 43200000);
    EXPECT_EQ(helper.getTFreeCoinsTime(), 86400000);
    EXPECT_EQ(helper.getTWatchAdTime(), 7200000);
    EXPECT_TRUE(helper.isHideAdOnBack());
    EXPECT_TRUE(helper.isHideAdOnBegin());
    EXPECT_FALSE(helper.isFacebookConnect());
    EXPECT_EQ(helper.getAdRandToShow(), 0);  // no default: the service's empty value
    EXPECT_FALSE(helper.isEnableBgMusic());  // the same, so the table music stays off
    EXPECT_EQ(helper.getMusicVolume(), static_cast<double>(0.04f));
    EXPECT_EQ(helper.getCpuNames(), ZMShared::DEFAULT_REMOTE_PLAYER_NAMES);
    EXPECT_FALSE(helper.getPrivacyLink().empty());
    ASSERT_TRUE(helper.getCpuNamesDocument().IsObject());
    EXPECT_EQ(helper.getCpuNamesDocument().MemberCount(), 24u);
    EXPECT_EQ(helper.getCpuNamesDocument()["Aziza"].GetInt(), 1);
}

TEST(RemoteConfigValues, IntegerGettersFallBackToTheCompiledConstants) {
    struct Case {
        const char* json;
        std::function<std::int64_t(FirebaseHelper&)> get;
        std::int64_t expected;
    };
    const Case cases[] = {
        {R"({"COINS_START": 0})", &FirebaseHelper::getCoinsStart, 500},
        {R"({"COINS_START": -3})", &FirebaseHelper::getCoinsStart, 500},
        {R"({"COINS_START": 750})", &FirebaseHelper::getCoinsStart, 750},
        {R"({"COINS_DAILY_BONUS": -5})", &FirebaseHelper::getCoinsDailyBonus, 20},
        {R"({"COINS_REWARD_MATCH": -510})", &FirebaseHelper::getCoinsRewardMatch, 10},
        {R"({"COINS_DAILY_BONUS": 0})", &FirebaseHelper::getCoinsDailyBonus, 20},
        {R"({"COINS_REWARD_MATCH": 0})", &FirebaseHelper::getCoinsRewardMatch, 10},
        {R"({"tClockTime": 0})", &FirebaseHelper::getTClockTime, 15},
        {R"({"tClockTime": "20"})", &FirebaseHelper::getTClockTime, 20},
        {R"({"tPlayerWaitTime": 0})", &FirebaseHelper::getTPlayerWaitTime, 15},
        {R"({"tSpinTime": 0})", &FirebaseHelper::getTSpinTime, 43200000},
        {R"({"tFreeCoinsTime": 1000})", &FirebaseHelper::getTFreeCoinsTime, 1000},
        {R"({"tWatchAdTime": 0})", &FirebaseHelper::getTWatchAdTime, 7200000},
    };
    ConfigDocument dir;
    for (const Case& c : cases) {
        FirebaseHelper helper;
        startWith(helper, dir.write(c.json));
        EXPECT_EQ(c.get(helper), c.expected) << c.json;
        EXPECT_EQ(c.get(helper), c.expected) << c.json << " (read again: the fallback is kept)";
    }
}

TEST(RemoteConfigValues, GameListMembersAreReadStrictly) {
    struct Case {
        std::string listJson;
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        // Missing members read as 0 and false.
        {R"([{"mizCoins": 10}])", {{10, 0, 0, false, false, false, false}}},
        // Only the JSON value true is true.
        {R"([{"online": "true", "free": 1, "scale": true, "compete": true}])", {{0, 0, 0, false, false, true, true}}},
        // A member that is not an integer reads as 0 instead of stopping the game.
        {R"([{"mizCoins": "10", "winCoins": 2.5, "nPlayers": 3}])", {{0, 0, 3, false, false, false, false}}},
        {R"([{"nPlayers": 4}, 7, {"nPlayers": 2, "online": true}])",
         {{0, 0, 4, false, false, false, false}, {0, 0, 0, false, false, false, false}, {0, 0, 2, true, false, false, false}}},
        {R"([])", {}},
        // A negative fee or prize leaves the entry out; the others stay.
        {R"([{"mizCoins": -1000, "winCoins": 20}, {"mizCoins": 10, "winCoins": -510}, {"mizCoins": 5}])",
         {{5, 0, 0, false, false, false, false}}},
        {R"(not json)", {}},
        {std::string(150000, '['), {}},
        {R"({"mizCoins": 10})", {}},
    };
    ConfigDocument dir;
    for (const Case& c : cases) {
        FirebaseHelper helper;
        startWith(helper, dir.write(withGameList(c.listJson)));
        EXPECT_EQ(entries(helper), c.expected) << c.listJson;
    }
}

TEST(RemoteConfigValues, ThePackagedDocumentOffersEveryWayToPlay) {
    FirebaseHelper helper;
    startWith(helper, RONDA_SOURCE_DIR "/assets/remote-config.json");
    bool computerTable[5] = {};
    bool competition = false, online = false;
    for (const ZMHomeMenu* e : helper.getListMenus()) {
        if (e->isCompete()) competition = true;
        else if (e->isOnline()) online = true;
        else if (e->getNPlayers() >= 2 && e->getNPlayers() <= 4) computerTable[e->getNPlayers()] = true;
    }
    EXPECT_TRUE(computerTable[2] && computerTable[3] && computerTable[4]) << "two, three and four seats";
    EXPECT_TRUE(competition);
    EXPECT_TRUE(online);
}

TEST(RemoteConfigValues, AFinishedFetchIsActivatedAndReadByZMFBFetch) {
    ConfigDocument dir;
    FirebaseHelper helper;
    sdk::RemoteConfig::Options options;
    options.document = dir.write(R"({"COINS_DAILY_BONUS": 33})");
    options.storageDirectory = dir.root();
    helper.initializeService(options);  // nothing activated yet
    helper.ZMFBInitRemoteConfig();
    EXPECT_EQ(helper.getCoinsDailyBonus(), 20);
    // The fetch started at launch completes on the service's thread; until then nothing changes.
    for (int i = 0; i < 1000 && helper.getCoinsDailyBonus() != 33; ++i) {
        helper.ZMFBFetch();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(helper.getCoinsDailyBonus(), 33);
    // Kept for the next launch.
    FirebaseHelper next;
    sdk::RemoteConfig::Options noDocument;
    noDocument.storageDirectory = dir.root();
    next.initializeService(noDocument);
    next.ZMFBInitRemoteConfig();
    EXPECT_EQ(next.getCoinsDailyBonus(), 33);
}

TEST(RemoteConfigValues, TheTurnClockRunsForTheRemoteLength) {
    ConfigDocument dir;
    FirebaseHelper& helper = *FirebaseHelper::getInstance();
    startWith(helper, dir.write(R"({"tClockTime": 9})"));
    EXPECT_EQ(ZMTurnClock::seconds(), 9);
    startWith(helper, {});  // the registered defaults, as a launch without a document leaves them
    EXPECT_EQ(ZMTurnClock::seconds(), 15);
}

TEST_F(HostSettings, TheAdsNetworkFollowsTheHostsKey) {
    struct Case {
        std::string hostKey;
        std::string json;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"h_ads_network", "{}", "huawei"},
        {"other_key", "{}", "admob"},
        {"", "{}", "admob"},
        {"other_key", R"({"other_key": "huawei"})", "huawei"},
        {"", R"({"g_ads_network": "unity"})", "unity"},
    };
    ConfigDocument dir;
    for (const Case& c : cases) {
        host::Settings settings = saved_;
        settings.adsNetworkKey = c.hostKey;
        host::setSettings(settings);
        FirebaseHelper helper;
        startWith(helper, dir.write(c.json));
        EXPECT_EQ(helper.getAdsNetwork(), c.expected) << c.hostKey << " " << c.json;
    }
}

TEST_F(HostSettings, ADebugBuildAsksOnlyForTestAdUnits) {
    ConfigDocument dir;
    const fs::path document = dir.write(R"({"AD_ID_INTERSTITIAL": "remote-i", "AD_ID_BANNER": ""})");
    host::Settings settings = saved_;

    settings.debugMode = true;
    host::setSettings(settings);
    FirebaseHelper debug;
    startWith(debug, document);
    EXPECT_EQ(debug.getInterstitialAdUnit(), "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(debug.getRewardedVideoAdUnit(), "ca-app-pub-3940256099942544/5224354917");
    const std::string testBanner = debug.getBannerAdUnit();
    EXPECT_EQ(testBanner, "ca-app-pub-3940256099942544/6300978111");

    settings.debugMode = false;
    host::setSettings(settings);
    FirebaseHelper release;
    startWith(release, document);
    EXPECT_EQ(release.getInterstitialAdUnit(), "remote-i");
    // No remote banner id: the built-in one, not a test unit and not empty.
    const std::string banner = release.getBannerAdUnit();
    EXPECT_FALSE(banner.empty());
    EXPECT_NE(banner, testBanner);
}

}  // namespace
