// Two copies of the game on one data directory: while a first copy holds it, the game program
// started again says, in the player's language, that the game is already running, and exits
// without touching the directory; once the first copy has ended, the program starts.
#include "game_run.h"
#include "lock_holder.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string packagedText(const std::string& language, const char* key) {
    std::ifstream in(fs::path(RONDA_BINARY_DIR) / "package" / "locales" / (language + ".json"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    return doc.IsObject() && doc.HasMember(key) ? doc[key].GetString() : std::string();
}

class SingleCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ronda-single-XXXXXX";
        data = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(data); }
    fs::path data;
};

TEST_F(SingleCopyTest, ASecondCopySaysSoInThePlayersLanguageAndLeavesTheDirectoryAlone) {
    LockHolder first(data);
    ASSERT_TRUE(first.holding());
    for (const std::string language : {"en", "fr", "ar"}) {
        SCOPED_TRACE(language);
        const std::string message = packagedText(language, "already_running");
        ASSERT_FALSE(message.empty());
        const GameRun second = runGame({"--headless", "--data-dir", data.string(), "--lang", language, "--exit-after", "1"});
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_EQ(second.standardError, "ronda: " + message + "\n");
    }
    // Nothing prepared: the first copy's resources would have been replaced.
    EXPECT_FALSE(fs::exists(data / "Resources"));

    first.end(false);
    const GameRun again = runGame({"--headless", "--data-dir", data.string(), "--lang", "en", "--exit-after", "1"});
    EXPECT_EQ(again.exitCode, 0) << again.standardError;
    EXPECT_TRUE(fs::exists(data / "Resources"));
}

}  // namespace
