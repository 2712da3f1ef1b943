/*
 * Checks how a play is classed, how strongly it is shown and which lines are spoken, and which
 * music file a drawn number stands for. playKind turns the darba flag and the number of answers
 * into a kind; playEmphasis and announcementLines then work from that kind, so a wrong kind would
 * spoil both.
 */
#include "rules/decisions/play_emphasis.h"

#include <gtest/gtest.h>

#include "rules/decisions/music_track.h"

namespace ronda::rules {
namespace {

TEST(PlayEmphasis, KindSoundsAndThrowByCase) {
    using Lines = std::vector<std::string_view>;
    const struct {
        const char* name;
        bool darba;
        // The number of answers is looked at before the darba flag: with 2 answers the play is a
        // SecondAnswer even though darba is true.
        int answers;
        // Changes only the second line of a darba; the answer flagged with it keeps its single
        // line.
        bool zorbat;
        PlayKind kind;
        Emphasis emphasis;
        Lines lines;
    } cases[] = {
        {"a plain play", false, 0, false, PlayKind::Plain, {1.2f, 0.2f, false, false}, {}},
        {"a darba", true, 0, false, PlayKind::Darba, {1.5f, 0.2f, true, false}, {"darba", "hawahed"}},
        {"a darba by the character", true, 0, true, PlayKind::Darba, {1.5f, 0.2f, true, false},
         {"darba", "zorbat/_ha_wa7d"}},
        {"the first answer", false, 1, false, PlayKind::FirstAnswer, {2.5f, 0.3f, true, true}, {"zidekhadi"}},
        {"an answer also flagged as a darba counts as the answer", true, 1, true, PlayKind::FirstAnswer,
         {2.5f, 0.3f, true, true}, {"zidekhadi"}},
        {"the second answer", true, 2, false, PlayKind::SecondAnswer, {3.5f, 0.4f, true, true}, {"araaachra"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayKind kind = playKind(c.darba, c.answers);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(playEmphasis(kind), c.emphasis);
        EXPECT_EQ(announcementLines(kind, c.zorbat), c.lines);
    }
}

// Draws 1 to 6 name a file. The higher draws mean silence, and so do 0 and 11, which lie outside
// the ten.
TEST(MusicTrack, SixTracksOfTenDraws) {
    EXPECT_EQ(musicTrackPath(1, "mp3"), "msc/1.mp3");
    EXPECT_EQ(musicTrackPath(6, "mp3"), "msc/6.mp3");
    for (int silent : {7, 8, 10, 0, 11}) {
        SCOPED_TRACE(silent);
        EXPECT_EQ(musicTrackPath(silent, "mp3"), std::nullopt);
    }
}

}  // namespace
}  // namespace ronda::rules
