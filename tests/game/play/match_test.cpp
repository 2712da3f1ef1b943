// Whole matches from the first deal to the result, for two, three and four seats and many
// seeds, with the local player tapping whenever it may move; and golden playthroughs of fixed
// seeds, so that a change of behaviour shows as a diff of the files under golden/.
//
// To write the golden files again after an intended change:
//     RONDA_REGENERATE_GOLDEN=1 build/<dir>/tests/game_tests --gtest_filter='GoldenPlaythrough*'

#include "base/ZMShared.h"
#include "game/play/match_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

namespace ronda::play_test {
namespace {

void expectWholeMatch(const MatchRun& run, int seats) {
    EXPECT_TRUE(run.violations.empty()) << testing::PrintToString(run.violations);
    EXPECT_TRUE(run.resultKey == "slYouWin" || run.resultKey == "slYouLose" || run.resultKey == "slYouDraw")
        << "result: '" << run.resultKey << "'\n" << run.playthrough;
    EXPECT_EQ(run.taps, 36 / seats) << "the local player plays each of its cards by a tap";
    // Every card ends with somebody, so every card is a point for somebody.
    EXPECT_GE(std::accumulate(run.scores.begin(), run.scores.end(), 0), 40);
    const ZMShared& s = *ZMShared::getInstance();
    EXPECT_TRUE(s.stock.empty());
    for (const ZMCardZone* zone : s.zones) EXPECT_EQ(zone->getRondaCardContainer(), nullptr);
    for (ZMPlayerBean* seat : s.players) EXPECT_TRUE(seat->getCards().empty());
}

class WholeMatch : public testing::TestWithParam<int> {};

TEST_P(WholeMatch, RunsToItsResultWithTheInvariantsHolding) {
    const int seats = GetParam();
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << seats << " seats, seed " << seed);
        const MatchRun run = runMatch(seats, seed);
        expectWholeMatch(run, seats);
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, WholeMatch, testing::Values(2, 3, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Seats"; });

// Seeds whose matches hold a darba answered in its window, besides captures, follow-ons,
// missas, windows that run out and ronda announcements.
struct Golden {
    int seats;
    std::uint32_t seed;
};

class GoldenPlaythrough : public testing::TestWithParam<Golden> {};

TEST_P(GoldenPlaythrough, MatchesItsFile) {
    const auto [seats, seed] = GetParam();
    const auto file = std::filesystem::path(RONDA_SOURCE_DIR) / "tests/game/play/golden" /
                      ("match-" + std::to_string(seats) + "-seats-seed-" + std::to_string(seed) + ".txt");
    const MatchRun run = runMatch(seats, seed);
    expectWholeMatch(run, seats);
    if (std::getenv("RONDA_REGENERATE_GOLDEN")) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << run.playthrough;
        GTEST_SKIP() << "wrote " << file;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file << " is missing; RONDA_REGENERATE_GOLDEN=1 writes it";
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(run.playthrough, golden.str());
}

// Time in frames of 1/60 s plays the same match as time jumping from event to event.
TEST(GoldenPlaythroughInFrames, PlaysTheSameMatch) {
    const MatchRun jumps = runMatch(2, 6);
    const MatchRun frames = runMatch(2, 6, 1.0 / 60);
    expectWholeMatch(frames, 2);
    EXPECT_EQ(frames.playthrough, jumps.playthrough);
}

INSTANTIATE_TEST_SUITE_P(Seats, GoldenPlaythrough, testing::Values(Golden{2, 6}, Golden{3, 3}, Golden{4, 7}),
                         [](const auto& info) { return std::to_string(info.param.seats) + "Seats"; });

}  // namespace
}  // namespace ronda::play_test
