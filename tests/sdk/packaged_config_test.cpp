// The configuration document packaged with the game: every value has the type the game reads,
// and the game list offers every way to play.

#include "sdk/config_json.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using sdk::ConfigValue;

namespace {

using Type = ConfigValue::Type;

// The keys the game reads, with the type it reads them as. The ad ids, the ad application id,
// the publisher id and the privacy link are left to the registered defaults.
const std::map<std::string, Type> kGameKeys{
    {"HIDE_AD_ONBACK", Type::Boolean},    {"HIDE_AD_ONBEGIN", Type::Boolean},
    {"FACEBOOK_CONNECT", Type::Boolean},  {"cartaDesignEnabled", Type::Boolean},
    {"bgDesignEnabled", Type::Boolean},   {"watchAdIfNotEnough", Type::Boolean},
    {"HIDE_INTERSTITIAL", Type::Boolean}, {"EnableBgMusic", Type::Boolean},
    {"MusicVolume", Type::Double},        {"tClockTime", Type::Integer},
    {"tPlayerWaitTime", Type::Integer},   {"tSpinTime", Type::Integer},
    {"tFreeCoinsTime", Type::Integer},    {"tWatchAdTime", Type::Integer},
    {"COINS_REWARD_MATCH", Type::Integer}, {"COINS_DAILY_BONUS", Type::Integer},
    {"COINS_START", Type::Integer},       {"AD_RAND_TO_SHOW", Type::Integer},
    {"ListMenusJson", Type::Text},        {"CPUNames", Type::Text},
    {"CPUNamesJson", Type::Text},         {"COINS_SIGN_IN_REWARD", Type::Integer},
    // The desktop ads service.
    {"DESKTOP_ADS_FILL_RATE", Type::Double},      {"DESKTOP_ADS_LOAD_DELAY_MS", Type::Integer},
    {"DESKTOP_ADS_FAIL_START", Type::Boolean},    {"DESKTOP_ADS_FAIL_LOADS", Type::Boolean},
    {"DESKTOP_ADS_REWARD_SECONDS", Type::Integer},
    // The online service ("HOST:PORT"; empty: none).
    {"DESKTOP_ONLINE_SERVER", Type::Text},
};

// One game-list entry as the game reads it: a missing integer is 0, a flag is true only when it
// is the JSON value true.
struct Entry {
    std::int64_t mizCoins = 0, winCoins = 0, nPlayers = 0;
    bool online = false, free = false, scale = false, compete = false;
};

// Reads the document from the source tree again before each test, so the tests judge the file as
// it stands there and share no values between them.
class PackagedConfig : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto read = sdk::readConfigValues(RONDA_SOURCE_DIR "/assets/remote-config.json", error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use the
        // values without asking whether the document was read.
        ASSERT_TRUE(read) << error;
        values = *read;
    }
    sdk::ConfigValues values;
};

// A key added to the document must also be entered in kGameKeys with its type, or this test stops
// at it. Types must match exactly: a MusicVolume written as 1 would be an Integer and fail, while
// 1.0 is a Double.
TEST_F(PackagedConfig, EveryValueHasTheTypeTheGameReads) {
    for (const auto& [key, value] : values) {
        auto known = kGameKeys.find(key);
        // Fatal, because the next line dereferences the iterator.
        ASSERT_NE(known, kGameKeys.end()) << "unknown key " << key;
        EXPECT_EQ(value.type(), known->second) << key;
    }
    EXPECT_TRUE(values.at("EnableBgMusic").asBoolean());
    EXPECT_GT(values.at("tClockTime").asLong(), 0);
    EXPECT_GT(values.at("COINS_START").asLong(), 0);
    EXPECT_GT(values.at("MusicVolume").asDouble(), 0.0);
    EXPECT_LE(values.at("MusicVolume").asDouble(), 1.0);

    rapidjson::Document names;
    // This setting is text that itself holds JSON, so it needs a second parse. After a parse error
    // a new document stays null, which the object check below then catches.
    names.Parse(values.at("CPUNamesJson").asString().c_str());
    ASSERT_TRUE(names.IsObject());
    const std::string list = values.at("CPUNames").asString();
    for (const auto& member : names.GetObject()) {
        // The two settings have to agree: a name in the object must also occur in the CPUNames
        // text.
        EXPECT_NE(list.find(member.name.GetString()), std::string::npos) << member.name.GetString();
        // GetInt may only be called on a value that holds an int, so the type is asserted before
        // the range 1 to 6 is checked.
        ASSERT_TRUE(member.value.IsInt()) << member.name.GetString();
        EXPECT_GE(member.value.GetInt(), 1);
        EXPECT_LE(member.value.GetInt(), 6);
    }
}

// Works in two steps: it turns the list into entries while checking them one by one, then asks of
// the whole collection whether some entry offers each way to play.
TEST_F(PackagedConfig, TheGameListOffersEveryWayToPlay) {
    rapidjson::Document list;
    // The temporary string lives until Parse returns, and Parse copies the strings it keeps, so
    // the document does not point into it afterwards.
    list.Parse(values.at("ListMenusJson").asString().c_str());
    ASSERT_TRUE(list.IsArray());

    std::vector<Entry> entries;
    for (const auto& element : list.GetArray()) {
        ASSERT_TRUE(element.IsObject());
        // Created anew for each element, so a member left out reads as zero or false and not as
        // the value of the entry before.
        Entry entry;
        for (const auto& member : element.GetObject()) {
            const std::string name = member.name.GetString();
            // The name selects the field to fill. At most one of the two pointers is set:
            // "nPlayers" gives a number and no flag, "online" a flag and no number, and a misspelt
            // name gives neither and stops the test.
            std::int64_t* number = name == "mizCoins"   ? &entry.mizCoins
                                   : name == "winCoins" ? &entry.winCoins
                                   : name == "nPlayers" ? &entry.nPlayers
                                                        : nullptr;
            bool* flag = name == "online"    ? &entry.online
                         : name == "free"    ? &entry.free
                         : name == "scale"   ? &entry.scale
                         : name == "compete" ? &entry.compete
                                             : nullptr;
            ASSERT_TRUE(number || flag) << "unknown member " << name;
            if (number) {
                // A count written as "2" or 2.0 is not an int and is refused here.
                ASSERT_TRUE(member.value.IsInt()) << name;
                *number = member.value.GetInt();
            } else {
                // A flag written as 1 is refused, since the game would read it as false.
                ASSERT_TRUE(member.value.IsBool()) << name;
                *flag = member.value.GetBool();
            }
        }
        // An entry without winCoins fails here too: with mizCoins at 0 the comparison is 0 < 0.
        EXPECT_LT(entry.mizCoins, entry.winCoins);
        EXPECT_GE(entry.mizCoins, 0);
        // A competition entry may leave out nPlayers. In other entries a missing count stays 0 and
        // falls outside 2 to 4.
        EXPECT_TRUE(entry.compete || (entry.nPlayers >= 2 && entry.nPlayers <= 4));
        if (entry.free) {
            EXPECT_EQ(entry.mizCoins, 0);
        }
        entries.push_back(entry);
    }

    // One matching entry is enough, and the same entry may answer several questions: one that is
    // online, free and for two seats counts both as online and as free entry.
    auto offers = [&](auto&& wanted) { return std::any_of(entries.begin(), entries.end(), wanted); };
    for (int seats : {2, 3, 4})
        EXPECT_TRUE(offers([&](const Entry& e) {
            // The flags are excluded so that a seat count offered only online, in competition or
            // for free does not pass as an ordinary game against the computer.
            return !e.online && !e.compete && !e.free && e.nPlayers == seats;
        })) << seats << " seats against the computer";
    EXPECT_TRUE(offers([](const Entry& e) { return e.compete; })) << "competition";
    EXPECT_TRUE(offers([](const Entry& e) { return e.online && !e.compete && e.nPlayers == 2; }))
        << "online";
    EXPECT_TRUE(offers([](const Entry& e) { return e.free; })) << "free entry";
}

}  // namespace
