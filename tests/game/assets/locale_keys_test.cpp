// Every key the game looks up is in each locale file, as a non-empty string.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/LocaleKeys.h"

namespace {

// A file that cannot be opened gives an empty string, which then fails the parse check in the
// test.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

class LocaleFile : public testing::TestWithParam<const char*> {};

TEST_P(LocaleFile, ParsesAndHoldsEveryKeyTheGameLooksUp) {
    // The committed file and the copy the engine finds in the package.
    for (const auto& dir : {std::filesystem::path(RONDA_SOURCE_DIR) / "assets" / "locales",
                            std::filesystem::path(RONDA_BINARY_DIR) / "package" / "locales"}) {
        SCOPED_TRACE(dir.string());
        const std::string text = readFile(dir / GetParam());
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        // These two checks stop the test, since looking up a member is only valid on a parsed
        // object.
        ASSERT_FALSE(doc.HasParseError());
        ASSERT_TRUE(doc.IsObject());
        std::vector<std::string_view> keys(LOCALE_KEYS.begin(), LOCALE_KEYS.end());
        keys.insert(keys.end(), COMPETITION_LOCALE_KEYS.begin(), COMPETITION_LOCALE_KEYS.end());
        for (const auto key : keys) {
            // The lookup value refers to the view's characters by pointer and length, so the key
            // needs no terminating null and is not copied.
            const auto member = doc.FindMember(rapidjson::Value(key.data(),
                static_cast<rapidjson::SizeType>(key.size())));
            // Must stop the test when the key is absent, because the next line dereferences the
            // iterator.
            ASSERT_NE(member, doc.MemberEnd()) << key;
            ASSERT_TRUE(member->value.IsString()) << key;
            EXPECT_GT(member->value.GetStringLength(), 0u) << key;
        }
        // Covers the entries outside both key lists too: they may be empty, but must be strings.
        for (const auto& member : doc.GetObject()) EXPECT_TRUE(member.value.IsString());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LocaleFile, testing::Values("en.json", "fr.json", "ar.json"));
