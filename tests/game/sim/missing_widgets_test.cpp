// A table whose card pictures all fail to load, or whose count labels, broom and board could
// not be made, plays the very same match: nothing a player would see decides a rule.

#include "base/ZMShared.h"
#include "engine/harness.h"
#include "engine/label.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardSprite.h"
#include "base/ZMPlayerBean.h"
#include "sim/MatchSimulator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace ronda::sim {
namespace {

constexpr const char* kConfig = RONDA_SOURCE_DIR "/assets/remote-config.json";

// Removes the card sheets ("baraja/...") and the card back from the game's data directory;
// how many files went.
int removeCardPictures(const std::string& directory) {
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && (path.find("/baraja/") != std::string::npos || path.find("verso") != std::string::npos))
            doomed.push_back(entry.path());
    }
    for (const auto& path : doomed) std::filesystem::remove(path);
    return static_cast<int>(doomed.size());
}

TEST(MissingCardPictures, LeaveTheMatchAsItWas) {
    for (const int seats : {2, 4}) {
        SCOPED_TRACE(testing::Message() << seats << " seats");
        const MatchOptions options{.seed = MatchSimulator::matchSeed(7, static_cast<std::uint64_t>(seats))};
        ZMPlaythrough::Recorder whole, bare;
        {
            MatchSimulator simulator({.packageDirectory = RONDA_BINARY_DIR "/package", .configDocument = kConfig, .seats = seats});
            ASSERT_TRUE(simulator.launched());
            MatchOptions logged = options;
            logged.log = &whole;
            ASSERT_FALSE(simulator.play(logged).stuck);
        }
        MatchSimulator simulator({.packageDirectory = RONDA_BINARY_DIR "/package", .configDocument = kConfig, .seats = seats});
        ASSERT_TRUE(simulator.launched());
        ASSERT_GE(removeCardPictures(simulator.harness().writableDirectory()), 4) << "the four suit sheets at least";
        MatchOptions logged = options;
        logged.log = &bare;
        const MatchReport report = simulator.play(logged);
        ASSERT_FALSE(report.stuck) << report.why;
        EXPECT_EQ(report.plays, 36);
        EXPECT_EQ(bare.text(), whole.text());

        // The pictures were really missing: the local seat's cards on the next table show none.
        ASSERT_TRUE(simulator.openTableAtLocalTurn(options, 0));
        const auto& hand = ZMShared::getInstance()->players[0]->getCards();
        ASSERT_FALSE(hand.empty());
        for (const ZMCardBean* card : hand) EXPECT_EQ(card->getAnimatedSprite()->getTexture(), nullptr);
    }
}

// Without its count labels, its broom and its announcement board, a table still ends its
// answer windows, its missas and its announcements on time: the matches run the same.
TEST(MissingTableWidgets, LeaveTheMatchAsItWas) {
    std::string seen;
    for (std::uint64_t index = 0; index < 6; ++index) {
        const MatchOptions options{.seed = MatchSimulator::matchSeed(11, index)};
        ZMPlaythrough::Recorder whole, bare;
        {
            MatchSimulator simulator({.packageDirectory = RONDA_BINARY_DIR "/package", .configDocument = kConfig, .seats = 3});
            ASSERT_TRUE(simulator.launched());
            MatchOptions logged = options;
            logged.log = &whole;
            ASSERT_FALSE(simulator.play(logged).stuck);
        }
        MatchSimulator simulator({.packageDirectory = RONDA_BINARY_DIR "/package", .configDocument = kConfig, .seats = 3});
        ASSERT_TRUE(simulator.launched());
        ZMShared& s = *ZMShared::getInstance();
        for (auto& label : s.countLabels) label = nullptr;
        s.broomSprite = nullptr;
        s.announcementBoard = nullptr;
        MatchOptions logged = options;
        logged.log = &bare;
        const MatchReport report = simulator.play(logged);
        ASSERT_FALSE(report.stuck) << report.why;
        EXPECT_EQ(bare.text(), whole.text()) << "seed " << options.seed;
        seen += whole.text();
    }
    // The seeds hold what the missing widgets used to time.
    EXPECT_NE(seen.find("window close expired"), std::string::npos);
    EXPECT_NE(seen.find("\nmissa seat="), std::string::npos);
    EXPECT_TRUE(seen.find("reason=ZELMAR_RONDA_KBIRA") != std::string::npos ||
                seen.find("reason=ZELMAR_RONDA_SAME") != std::string::npos ||
                seen.find("reason=ZELMAR_TRINGA_KBIRA") != std::string::npos);
}

}  // namespace
}  // namespace ronda::sim
