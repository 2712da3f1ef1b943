/*
 * Checks the byte-shifting cipher and the install settings that supply its key. The cipher calls
 * take no key argument: they use the settings last put in place by replace, so the fixture
 * installs a known pair before each of its tests and puts the built-in pair back afterwards. The
 * InstallSettings tests look at the values returned by builtIn, parse and load and leave the
 * installed pair alone.
 */
#include "base/ZMEncryption.h"
#include "base/ZMInstallSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class EncryptionTest : public ::testing::Test {
protected:
    void SetUp() override { ZMInstallSettings::replace({"mk", 0x12345603}); }  // offset 3
    void TearDown() override { ZMInstallSettings::replace(ZMInstallSettings::builtIn()); }
};

TEST_F(EncryptionTest, ShiftsEveryByteByTheKeysLowByteAndBack) {
    struct Case { std::string plain; std::string scrambled; };
    // The shift wraps modulo 256: 0xfd + 3 = 0x100, which is stored as 0x00. Strings that begin
    // with a zero byte need the explicit length, because a bare literal would end at that byte.
    const Case cases[] = {
        {"ab", "de"},
        {std::string("\xfd\xfe\xff", 3), std::string("\x00\x01\x02", 3)},
        {std::string("\x00", 1), "\x03"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZMEncryption::encryptString(c.plain), c.scrambled);
        EXPECT_EQ(ZMEncryption::decryptString(c.scrambled), c.plain);
    }

    std::string every;
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    EXPECT_EQ(ZMEncryption::decryptString(ZMEncryption::encryptString(every)), every);
}

TEST_F(EncryptionTest, NegativeKeysUseTheirLowByteToo) {
    // Adding 0xff modulo 256 is the same as subtracting one: 'b' is 0x62, and 0x62 + 0xff = 0x161
    // keeps 0x61, 'a'.
    ZMInstallSettings::replace({"mk", -1});  // low byte 0xff
    EXPECT_EQ(ZMEncryption::encryptString("b"), "a");
    EXPECT_EQ(ZMEncryption::decryptString("a"), "b");
}

TEST(InstallSettings, TheSettingsTextOverridesTheBuiltInPair) {
    const ZMInstallSettings builtIn = ZMInstallSettings::builtIn();
    EXPECT_FALSE(builtIn.prefixEncrypt.empty());
    EXPECT_NE(builtIn.secretKeyInt & 0xff, 0);  // a zero offset would not scramble at all

    struct Case { const char* text; std::string marker; int key; };
    // Each line counts on its own: a value that is empty, has trailing letters or does not fit an
    // int leaves the built-in one. Only the first equals sign splits a line, so
    // "prefix_encrypt=a=b" gives "a=b".
    const Case cases[] = {
        {"", builtIn.prefixEncrypt, builtIn.secretKeyInt},
        {"prefix_encrypt=Qz8\nsecret_key_int=-77\n", "Qz8", -77},
        {"# chosen at install\r\n  secret_key_int = 42 \r\n", builtIn.prefixEncrypt, 42},
        {"secret_key_int=12x\nprefix_encrypt=\n", builtIn.prefixEncrypt, builtIn.secretKeyInt},
        {"secret_key_int=99999999999\n", builtIn.prefixEncrypt, builtIn.secretKeyInt},
        {"prefix_encrypt=a=b\nunknown=1\nno equals sign", "a=b", builtIn.secretKeyInt},
    };
    for (const auto& c : cases) {
        const ZMInstallSettings s = ZMInstallSettings::parse(c.text);
        EXPECT_EQ(s.prefixEncrypt, c.marker) << c.text;
        EXPECT_EQ(s.secretKeyInt, c.key) << c.text;
    }
}

TEST(InstallSettings, LoadsTheInstallationsFileWhenThereIsOne) {
    char tmpl[] = "/tmp/ronda-install-XXXXXX";
    // mkdtemp writes the final name into its argument, hence the writable array. The slash is
    // added because the file name is appended directly below.
    const std::string dir = std::string(mkdtemp(tmpl)) + "/";
    const ZMInstallSettings none = ZMInstallSettings::load(dir);
    EXPECT_EQ(none.prefixEncrypt, ZMInstallSettings::builtIn().prefixEncrypt);
    EXPECT_EQ(none.secretKeyInt, ZMInstallSettings::builtIn().secretKeyInt);

    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // reads it.
    std::ofstream(dir + ZMInstallSettings::kFileName) << "prefix_encrypt=Zq\nsecret_key_int=5\n";
    const ZMInstallSettings chosen = ZMInstallSettings::load(dir);
    EXPECT_EQ(chosen.prefixEncrypt, "Zq");
    EXPECT_EQ(chosen.secretKeyInt, 5);
    std::filesystem::remove_all(dir);
}

}  // namespace
