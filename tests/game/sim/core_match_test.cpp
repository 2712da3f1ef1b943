// Matches on the rules alone replay, seed for seed, the matches the scene-driven simulator
// plays through the whole game: the same playthrough line for line and the same result; and a
// Match restarted for match after match plays each as a new one would.

#include "sim/CoreMatch.h"
#include "sim/MatchSimulator.h"

#include <gtest/gtest.h>

#include <numeric>

namespace ronda::sim {
namespace {

constexpr const char* kConfig = RONDA_SOURCE_DIR "/assets/remote-config.json";

class CoreAgainstScene : public ::testing::TestWithParam<int> {};

TEST_P(CoreAgainstScene, PlaysTheSameMatchSeedForSeed) {
    const int seats = GetParam();
    MatchSimulator simulator({.packageDirectory = RONDA_BINARY_DIR "/package", .configDocument = kConfig, .seats = seats});
    ASSERT_TRUE(simulator.launched());
    int differing = 0;
    for (std::uint64_t i = 0; i < 200; ++i) {
        const std::uint32_t seed = MatchSimulator::matchSeed(1, i);
        ZMPlaythrough::Recorder sceneLog, coreLog;
        const MatchReport scene = simulator.play({.seed = seed, .log = &sceneLog});
        const MatchReport core = playOnCore(seats, {.seed = seed, .log = &coreLog});
        ASSERT_FALSE(core.stuck) << core.why;
        // A match counts once it has its result line; the way back to the menu after it is
        // the scene's alone.
        ASSERT_NE(sceneLog.text().find("\nresult key="), std::string::npos) << scene.why;
        if (coreLog.text() != sceneLog.text()) {
            ++differing;
            ADD_FAILURE() << "seed " << seed << ":\n--- scene\n" << sceneLog.text() << "--- core\n" << coreLog.text();
            if (differing > 1) break;
            continue;
        }
        EXPECT_EQ(core.points, scene.points);
        EXPECT_EQ(core.outcomes, scene.outcomes);
        if (scene.stuck) continue;
        EXPECT_EQ(core.resultKey, scene.resultKey);
        EXPECT_EQ(core.scores, scene.scores);
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, CoreAgainstScene, testing::Values(2, 3, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Seats"; });

// ronda-sim --core plays every match in one restarted Match: nothing of a match, whatever its
// seats, may leak into the next one.
TEST(CoreMatchReused, PlaysAsANewMatchWould) {
    rules::Match reused;
    for (std::uint64_t i = 0; i < 60; ++i) {
        const int seats = 2 + static_cast<int>(i * 7 % 3);
        const std::uint32_t seed = MatchSimulator::matchSeed(3, i);
        ZMPlaythrough::Recorder freshLog, reusedLog;
        const MatchReport fresh = playOnCore(seats, {.seed = seed, .log = &freshLog});
        const MatchReport again = playOnCore(seats, {.seed = seed, .log = &reusedLog}, reused);
        ASSERT_FALSE(again.stuck) << again.why;
        ASSERT_EQ(reusedLog.text(), freshLog.text()) << "seed " << seed << ", " << seats << " seats";
        EXPECT_EQ(again.resultKey, fresh.resultKey);
        EXPECT_EQ(again.scores, fresh.scores);
        EXPECT_EQ(again.points, fresh.points);
        EXPECT_EQ(again.gameSeconds, fresh.gameSeconds);
    }
}

}  // namespace
}  // namespace ronda::sim
