// The competition record of unattended runs: its JSON and the file it is written to.

#include "base/ZMCompetitionRecord.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds a record with fixed balances, 500 before and 575 after, so that the tests only spell out
// the matches.
ZMCompetitionRecord record(std::vector<ZMCompetitionRecord::Match> matches) {
    ZMCompetitionRecord r;
    r.matches = std::move(matches);
    r.coinsBefore = 500;
    r.coinsAfter = 575;
    return r;
}

TEST(CompetitionRecord, JsonHoldsEveryMatchAndTheOutcome) {
    const ZMCompetitionRecord r = record({{1, "Larbi", "slYouWin", {31, 9}},
                                          {2, "Say \"hi\"\\", "slYouDraw", {20, 20}},
                                          {3, "Siham", "slYouLose", {12, 28}}});
    // The text is parsed back and not compared as a string, so the checks do not depend on spacing
    // or on the order of members.
    rapidjson::Document json;
    json.Parse(r.toJson().c_str());
    ASSERT_FALSE(json.HasParseError());
    ASSERT_TRUE(json["matches"].IsArray());
    // The size has to be right before the elements are read, because rapidjson does not allow an
    // index past the end.
    ASSERT_EQ(json["matches"].Size(), 3u);
    const auto& second = json["matches"][1];
    EXPECT_EQ(second["stage"].GetInt(), 2);
    EXPECT_STREQ(second["opponent"].GetString(), "Say \"hi\"\\") << "names are escaped, not pasted";
    EXPECT_STREQ(second["key"].GetString(), "slYouDraw");
    ASSERT_EQ(second["scores"].Size(), 2u);
    EXPECT_EQ(second["scores"][0].GetInt(), 20);
    EXPECT_FALSE(json["won"].GetBool());
    EXPECT_EQ(json["coins_before"].GetInt64(), 500);
    EXPECT_EQ(json["coins_after"].GetInt64(), 575);
}

TEST(CompetitionRecord, WonOnlyWhenTheFinalWasPlayedAndNotLost) {
    struct Case {
        const char* what;
        // Winning takes a match at stage 3 whose key is not "slYouLose". Two wins that stop at the
        // semi-final are not enough, while a drawn final counts as won.
        std::vector<ZMCompetitionRecord::Match> matches;
        bool won;
    } cases[] = {
        {"no match", {}, false},
        {"out in the quarter-final", {{1, "A", "slYouLose", {}}}, false},
        {"won up to the semi-final", {{1, "A", "slYouWin", {}}, {2, "B", "slYouWin", {}}}, false},
        {"final won", {{1, "A", "slYouWin", {}}, {2, "B", "slYouWin", {}}, {3, "C", "slYouWin", {}}}, true},
        {"final drawn", {{1, "A", "slYouWin", {}}, {2, "B", "slYouDraw", {}}, {3, "C", "slYouDraw", {}}}, true},
        {"final lost", {{1, "A", "slYouWin", {}}, {2, "B", "slYouWin", {}}, {3, "C", "slYouLose", {}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZMCompetitionRecord r = record(c.matches);
        EXPECT_EQ(r.won(), c.won);
        rapidjson::Document json;
        json.Parse(r.toJson().c_str());
        ASSERT_TRUE(json.IsObject());
        EXPECT_EQ(json["won"].GetBool(), c.won);
        // With no matches the member is still there as an empty array, so readers need no special
        // case.
        EXPECT_EQ(json["matches"].Size(), c.matches.size());
    }
}

TEST(CompetitionRecord, IsWrittenWholeOrNotAtAll) {
    // The process id keeps the directories of test runs going on at the same time apart.
    const fs::path dir = fs::temp_directory_path() / ("ronda-record-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const ZMCompetitionRecord r = record({{1, "Larbi", "slYouWin", {31, 9}}});

    std::string error;
    const fs::path file = dir / "competition.json";
    {
        // The inner block closes this stream, so the older text is really in the file before it is
        // replaced.
        std::ofstream old(file);
        old << "an older run";
    }
    ASSERT_TRUE(writeCompetitionRecord(r, file.string(), error)) << error;
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(text.str(), r.toJson()) << "the older file is replaced";
    // The name with ".partial" must not be left behind once the write has succeeded.
    EXPECT_FALSE(fs::exists(file.string() + ".partial"));

    // The parent directory does not exist and is not created: the write returns false, names that
    // directory in the error text and leaves no file.
    const fs::path nowhere = dir / "missing" / "competition.json";
    EXPECT_FALSE(writeCompetitionRecord(r, nowhere.string(), error));
    EXPECT_NE(error.find(nowhere.parent_path().string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(nowhere));
    fs::remove_all(dir);
}

}  // namespace
