/*
 * Checks how a LanguageManager chooses its locale file, looks up texts and reports its reading
 * direction, and how inReadingDirection marks lines. The fixture points the shared FileUtils at a
 * temporary package directory, each test writes the JSON files it needs under locales, and only
 * then builds managers from language codes. The package path is process-wide state, so it is
 * cleared before the directory is removed.
 */
#include "base/LanguageManager.h"
#include "base/ZMTextDirection.h"
#include "engine/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ronda-locales-XXXXXX";
        package = mkdtemp(tmpl);
        fs::create_directories(package / "locales");
        // With no search paths left over from elsewhere, a locale file can be found only through
        // the package path set next.
        files->setSearchPaths({});
        files->setPackagePath(package.string());
    }
    void TearDown() override {
        files->setPackagePath("");
        fs::remove_all(package);
    }
    void writeLocale(const char* name, std::string_view json) {
        std::ofstream(package / "locales" / name, std::ios::binary) << json;
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    fs::path package;
};

TEST_F(LanguageTest, PicksTheFileOfTheDeviceLanguage) {
    writeLocale("en.json", R"({"abandon": "Leave"})");
    writeLocale("fr.json", R"({"abandon": "Abandonner"})");
    writeLocale("ar.json", R"({"abandon": "انسحاب"})");

    struct Case { const char* code; const char* text; };
    // A code without a file of its own, an empty code and an upper-case "FR" all end at the
    // English file, so codes are compared as written.
    const Case cases[] = {
        {"fr", "Abandonner"}, {"ar", "انسحاب"}, {"en", "Leave"},
        {"es", "Leave"},      {"", "Leave"},    {"FR", "Leave"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageManager(c.code).getStringForKey("abandon"), c.text) << c.code;
    }
}

TEST_F(LanguageTest, KnowsItsLanguageAndItsReadingDirection) {
    struct Case { const char* code; const char* language; bool rightToLeft; };
    const Case cases[] = {{"fr", "fr", false}, {"ar", "ar", true}, {"en", "en", false}, {"es", "en", false}, {"", "en", false}};
    for (const auto& c : cases) {
        const LanguageManager manager(c.code);
        EXPECT_EQ(manager.languageCode(), c.language) << c.code;
        EXPECT_EQ(manager.isRightToLeft(), c.rightToLeft) << c.code;
    }
}

TEST(TextDirection, MarksEveryLineRightToLeftOnlyForARightToLeftLanguage) {
    // U+200F is the invisible right-to-left mark. It goes in front of every line, not just the
    // text, so a line that starts with Latin letters such as "Naima 2" is still laid out from the
    // right. An empty text counts as one line and gets one mark.
    const std::string rlm = "\u200F";
    EXPECT_EQ(inReadingDirection("Naima 2\nيربح", true), rlm + "Naima 2\n" + rlm + "يربح");
    EXPECT_EQ(inReadingDirection("", true), rlm);
    EXPECT_EQ(inReadingDirection("Naima 2\nwins", false), "Naima 2\nwins");
}

TEST_F(LanguageTest, FindsOnlyTheExactKeyAndTheFirstOfEqualNames) {
    writeLocale("en.json", R"({"slYouWin": "You win", "zm_each": "each"})");
    writeLocale("fr.json",
                R"({"slYouWin": "Gagné", "slYouWin": "second", "zm_win_": "Gagne ", "yousure": 3,)"
                R"( "nul\u0000key": "with nul"})");
    const LanguageManager fr("fr");

    struct Case { std::string key; std::string text; };
    // Keys match by full length and exact case: a trailing space, a missing underscore or a prefix
    // such as "nul" finds nothing. The key with a zero byte is built with its length, 3 + 1 + 3 =
    // 7, since it would otherwise shrink to "nul".
    const Case cases[] = {
        {"slYouWin", "Gagné"},
        {"zm_win_", "Gagne "},
        {"zm_each", ""},  // only in the English file: no fallback
        {"slyouwin", ""},
        {"slYouWin ", ""},
        {"zm_win", ""},
        {"yousure", ""},  // not a text
        {std::string("nul\0key", 7), "with nul"},
        {"nul", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fr.getStringForKey(c.key), c.text) << c.key;
}

TEST_F(LanguageTest, AMissingOrBrokenFileGivesEmptyTexts) {
    writeLocale("en.json", R"({"abandon": "Leave")");  // cut short
    writeLocale("ar.json", R"(["abandon", "Leave"])");  // not an object
    // A parser that recursed once for each of these 150000 brackets could exhaust the stack, so
    // the depth has to be limited for this case to come back with an empty text.
    writeLocale("fr.json", R"({"abandon": )" + std::string(150000, '['));  // nested too deep
    for (const char* code : {"en", "ar", "fr"}) {
        EXPECT_EQ(LanguageManager(code).getStringForKey("abandon"), "") << code;
    }
}

}  // namespace
