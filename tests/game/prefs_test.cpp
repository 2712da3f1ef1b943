/*
 * These tests check how game preferences are kept in the shared key store: scrambled, behind an
 * installation marker, here `#mK7`. The store and the install settings are process-wide, so the
 * fixture gives each test its own directory and marker and puts both back afterwards. Values go in
 * and out through `ZMSharedPrefs`, while `raw` and `storeScrambled` reach the store beneath it to
 * show or plant the exact stored form.
 */
#include "base/ZMEncryption.h"
#include "base/ZMInstallSettings.h"
#include "base/ZMSharedPrefs.h"
#include "engine/user_default.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Reads in binary mode so that two store files can be compared byte for byte; a file that cannot
// be opened gives an empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `mkdtemp` overwrites the six X characters in place, so the template must be a writable
        // array and not a string literal.
        char tmpl[] = "/tmp/ronda-prefs-XXXXXX";
        dir = mkdtemp(tmpl);
        store->setDirectory(dir.string());
        ZMInstallSettings::replace({"#mK7", 1376848736});
    }
    void TearDown() override {
        ZMInstallSettings::replace(ZMInstallSettings::builtIn());
        // The store is pointed away from the temporary directory before that directory is deleted.
        store->setDirectory("");
        fs::remove_all(dir);
    }
    // Returns the stored text without unscrambling it, or "NULL" when the key is absent.
    std::string raw(const char* key) { return store->getStringForKey(key, "NULL"); }
    // Puts `plain` under `key` exactly as the game would store it, marker and all.
    void storeScrambled(const char* key, const std::string& plain) {
        store->setStringForKey(key, ZMEncryption::encryptString("#mK7" + plain));
    }

    engine::UserDefault* store = engine::UserDefault::getInstance();
    fs::path dir;
};

TEST_F(PrefsTest, AFirstReadStoresTheDefaultScrambled) {
    EXPECT_EQ(ZMSharedPrefs::getLong("oncoins", 500), 500);
    EXPECT_EQ(raw("oncoins"), ZMEncryption::encryptString("#mK7500"));
    // The marker takes 4 characters and "500" takes 3, so the stored form has 7: scrambling keeps
    // the length.
    EXPECT_EQ(raw("oncoins").size(), std::string("#mK7500").size());

    storeScrambled("oncoins", "640");
    EXPECT_EQ(ZMSharedPrefs::getLong("oncoins", 500), 640);

    // A stored value that unscrambles to "NULL" counts as missing.
    store->setStringForKey("ncarpet", ZMEncryption::encryptString("NULL"));
    EXPECT_EQ(ZMSharedPrefs::getInteger("ncarpet", 1), 1);
    EXPECT_EQ(raw("ncarpet"), ZMEncryption::encryptString("#mK71"));
}

TEST_F(PrefsTest, StoredFormsRoundTripEveryByte) {
    // The string begins with a zero byte, so any step that treats it as zero-terminated text would
    // lose all of it.
    std::string every;
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    ZMSharedPrefs::storeString("PLAYER_AUTH", every);
    EXPECT_EQ(ZMSharedPrefs::getString("PLAYER_AUTH", "AN"), every);

    // The third value needs more than 32 bits and the last is the largest a long can hold. The
    // default of -1 is not in the list, so a failed read cannot pass for a stored value.
    const std::int64_t longs[] = {0, 7, 1798032807305, kMax};
    for (std::int64_t v : longs) {
        ZMSharedPrefs::storeLong("spinTime", v);
        EXPECT_EQ(ZMSharedPrefs::getLong("spinTime", -1), v);
    }
    ZMSharedPrefs::storeInteger("nbusers", 4);
    EXPECT_EQ(ZMSharedPrefs::getInteger("nbusers", 2), 4);
    EXPECT_EQ(ZMEncryption::decryptString(raw("nbusers")), "#mK74");
}

TEST_F(PrefsTest, TextsThatAreNotPlainDigitsReadAsTheDefault) {
    struct Case { const char* stored; std::int32_t asInteger; std::int64_t asLong; };
    // Only unsigned decimal digits are accepted: leading zeros are fine, signs and blanks are not.
    // 2147483648 is one too many for an integer but still a valid long, and 9223372036854775808 is
    // one above the largest long. The default -5 can't be mistaken for a parsed number, because
    // signed texts are refused.
    const Case cases[] = {
        {"007", 7, 7},
        {"12a", -5, -5},
        {"", -5, -5},
        {"-3", -5, -5},
        {"+3", -5, -5},
        {" 3", -5, -5},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", -5, 2147483648},
        {"9223372036854775808", -5, -5},
        {"99999999999999999999999999", -5, -5},
    };
    for (const auto& c : cases) {
        storeScrambled("k", c.stored);
        EXPECT_EQ(ZMSharedPrefs::getInteger("k", -5), c.asInteger) << c.stored;
        EXPECT_EQ(ZMSharedPrefs::getLong("k", -5), c.asLong) << c.stored;
        // A refused text stays in the store, unlike a missing value, which the read replaces with
        // the default.
        EXPECT_EQ(ZMEncryption::decryptString(raw("k")), std::string("#mK7") + c.stored) << "left as it was";
    }
}

TEST_F(PrefsTest, AValueWithoutTheMarkerReadsAsTheDefaultAndStaysAsItIs) {
    struct Case { const char* what; std::string stored; };
    const Case cases[] = {
        {"plain text", "1000000"},
        {"scrambled without the marker", ZMEncryption::encryptString("1000000")},
        {"another installation's marker", ZMEncryption::encryptString("#xx91000000")},
    };
    for (const auto& c : cases) {
        store->setStringForKey("oncoins", c.stored);
        EXPECT_EQ(ZMSharedPrefs::getLong("oncoins", 500), 500) << c.what;
        // The second read would differ in effect if the first had written the default, so the
        // value is read twice before the raw text is compared.
        EXPECT_EQ(ZMSharedPrefs::getLong("oncoins", 500), 500) << c.what;
        EXPECT_EQ(raw("oncoins"), c.stored) << c.what;
    }
    // Everything up to and including the first marker is dropped.
    storeScrambled("PLAYER_AUTH", "junk#mK7FB");
    // `storeScrambled` puts its own marker in front, so that one is the first and the marker
    // inside the text survives.
    EXPECT_EQ(ZMSharedPrefs::getString("PLAYER_AUTH", "AN"), "junk#mK7FB");
    store->setStringForKey("PLAYER_AUTH", ZMEncryption::encryptString("junk#mK7FB"));
    EXPECT_EQ(ZMSharedPrefs::getString("PLAYER_AUTH", "AN"), "FB");
}

TEST_F(PrefsTest, PlusAndMinusCountFromZeroAndNeverGoBelowIt) {
    struct Case { const char* what; const char* stored; std::int64_t defaultValue; bool plus;
                  std::int64_t amount; std::int64_t expected; };
    // A null `stored` means no balance. Results are held between 0 and `kMax`: 20 - 50 gives 0, 10
    // + (-510) gives 0, and `kMax` + 1 stays `kMax`. A negative default is raised to 0 before the
    // amount is applied, so -3 with a prize of 40 gives 40, not 37.
    const Case cases[] = {
        {"prize on a balance", "100", 500, true, 40, 140},
        {"fee on a balance", "100", 500, false, 40, 60},
        {"fee above the balance", "20", 500, false, 50, 0},
        {"prize on an empty store", nullptr, 500, true, 40, 540},
        {"negative default counts as 0", nullptr, -3, true, 40, 40},
        {"fee with a negative default", nullptr, -3, false, 10, 0},
        {"refused value uses the default", "12a", 500, true, 1, 501},
        {"no wrap past the top", "9223372036854775807", 0, true, 1, kMax},
        {"a negative reward never leaves a negative balance", "10", 500, true, -510, 0},
    };
    for (const auto& c : cases) {
        // Makes the key read as its default again, so the balance of the previous case does not
        // carry over.
        store->setStringForKey("oncoins", "NULL");
        if (c.stored) storeScrambled("oncoins", c.stored);
        const std::int64_t got = c.plus ? ZMSharedPrefs::plusLong("oncoins", c.defaultValue, c.amount)
                                        : ZMSharedPrefs::minusLong("oncoins", c.defaultValue, c.amount);
        EXPECT_EQ(got, c.expected) << c.what;
        // Reading with the unrelated default -9 shows that the result was written to the store and
        // not just returned.
        EXPECT_EQ(ZMSharedPrefs::getLong("oncoins", -9), c.expected) << c.what;
    }
}

TEST_F(PrefsTest, CoinChangesFromTwoThreadsAreAllCounted) {
    // The main thread takes fees while another thread pays rewards: no change may be lost
    // between the read of the balance and its write.
    constexpr int kRounds = 100;
    ZMSharedPrefs::storeLong("oncoins", 1000);
    std::thread rewards([] {
        for (int i = 0; i < kRounds; ++i) ZMSharedPrefs::plusLong("oncoins", 500, 3);
    });
    for (int i = 0; i < kRounds; ++i) ZMSharedPrefs::minusLong("oncoins", 500, 2);
    rewards.join();
    // 100 rewards of 3 and 100 fees of 2 turn 1000 into 1100. Even if all the fees came first the
    // balance would only fall to 800, so the floor at 0 never applies and the order of the threads
    // cannot change the sum.
    EXPECT_EQ(ZMSharedPrefs::getLong("oncoins", -1), 1000 + kRounds * (3 - 2));
}

TEST_F(PrefsTest, AStoreOfOtherScramblingSettingsIsSaidAndKeptBeforeAnyWrite) {
    ZMSharedPrefs::storeLong("oncoins", 490);
    EXPECT_EQ(ZMSharedPrefs::keepStoreOfOtherSettings(), "") << "the balance reads: nothing to say";
    const fs::path storeFile = store->filePath();
    const std::string before = readBytes(storeFile);

    // Only the marker text changes, which is enough to make the stored balance unreadable under
    // the new settings.
    ZMInstallSettings::replace({"#other", 1376848736});
    const std::string message = ZMSharedPrefs::keepStoreOfOtherSettings();
    EXPECT_NE(message.find("install.cfg"), std::string::npos) << message;
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("UserDefault.store.other-settings-")) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u) << message;
    EXPECT_NE(message.find(kept[0].string()), std::string::npos) << message;

    ZMSharedPrefs::plusLong("oncoins", 500, 10);  // the game goes on and writes
    EXPECT_EQ(readBytes(kept[0]), before);
    ZMInstallSettings::replace({"#mK7", 1376848736});
    // The live store now holds a balance behind the other marker, which would read as -1 under the
    // restored settings. The 490 can therefore come only from the kept copy.
    fs::copy_file(kept[0], storeFile, fs::copy_options::overwrite_existing);
    store->setDirectory(dir.string());  // read back from disk
    EXPECT_EQ(ZMSharedPrefs::getLong("oncoins", -1), 490) << "the kept copy holds the old balance";
}

}  // namespace
