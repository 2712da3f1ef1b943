// The match simulator: a match replays the same whether time comes in frames of 1/60 s or in
// jumps to the next event, its point sources add up to the seats' scores, and the tally
// splits a playthrough's awards by where they came from.

#include "sim/MatchSimulator.h"
#include "sim/PlaythroughTally.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

namespace ronda::sim {
namespace {

// Whole matches are played through MatchSimulator and judged by the text they log, while
// hand-written playthroughs are fed to PlaythroughTally to check how it attributes points.
// SimulatedMatch runs one seed twice, in fixed steps and with step 0, and wants equal text and
// scores before it checks the totals of the second run. The tally cases need no simulator: each
// carries its lines with the point sources and outcomes they must give.
constexpr const char* kConfig = RONDA_SOURCE_DIR "/assets/remote-config.json";

struct SeededMatch {
    int seats;
    std::uint32_t seed;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failing case
// names its seats and seed instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const SeededMatch& c) {
    return out << c.seats << " seats, seed " << c.seed;
}

struct Played {
    MatchReport report;
    std::string playthrough;
};

Played playOne(const SeededMatch& c, double step) {
    MatchSimulator simulator({.packageDirectory = RONDA_BINARY_DIR "/package", .configDocument = kConfig, .seats = c.seats});
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function returning Played.
    EXPECT_TRUE(simulator.launched());
    ZMPlaythrough::Recorder log;
    // The text starts empty and is filled afterwards, since the recorder holds the whole match
    // only once play has returned.
    Played played{simulator.play({.seed = c.seed, .step = step, .log = &log}), {}};
    played.playthrough = log.text();
    return played;
}

class SimulatedMatch : public ::testing::TestWithParam<SeededMatch> {};

TEST_P(SimulatedMatch, ReplaysTheSameInFramesAndInJumps) {
    const Played framed = playOne(GetParam(), 1.0 / 60);
    const Played jumped = playOne(GetParam(), 0);
    ASSERT_FALSE(framed.report.stuck) << framed.report.why;
    ASSERT_FALSE(jumped.report.stuck) << jumped.report.why;
    EXPECT_TRUE(jumped.playthrough.starts_with("opening dealer="));
    EXPECT_NE(jumped.playthrough.find("\nresult key=" + jumped.report.resultKey), std::string::npos);
    EXPECT_EQ(framed.playthrough, jumped.playthrough);
    EXPECT_EQ(framed.report.scores, jumped.report.scores);

    const MatchReport& r = jumped.report;
    EXPECT_EQ(r.scores.size(), static_cast<std::size_t>(GetParam().seats));
    EXPECT_EQ(r.points.total(), std::accumulate(r.scores.begin(), r.scores.end(), 0L))
        << "every point of the scores has its source";
    // With 36 cards and three to a seat in each deal, two seats give 36 / 6 = 6 deals, three give
    // 4 and four give 3, with no card left over.
    EXPECT_EQ(r.deals, 36 / (3 * GetParam().seats));
    EXPECT_EQ(r.plays, 36) << "every dealt card is played once";
}

INSTANTIATE_TEST_SUITE_P(TwoThreeAndFourSeats, SimulatedMatch,
                         ::testing::Values(SeededMatch{2, 11}, SeededMatch{3, 12}, SeededMatch{4, 13}));

TEST(SimulatedMatches, OneSimulatorReplaysAMatchSeedWhateverCameBefore) {
    MatchSimulator simulator({.packageDirectory = RONDA_BINARY_DIR "/package", .configDocument = kConfig, .seats = 2});
    ZMPlaythrough::Recorder first, again;
    ASSERT_FALSE(simulator.play({.seed = 5, .log = &first}).stuck);
    // Another seed in between would shift the third match if the simulator carried anything over
    // from one match to the next.
    ASSERT_FALSE(simulator.play({.seed = 6}).stuck);
    ASSERT_FALSE(simulator.play({.seed = 5, .log = &again}).stuck);
    EXPECT_EQ(first.text(), again.text());
}

struct TallyCase {
    const char* name;
    const char* playthrough;
    PointSources points;
    std::map<std::string, int> outcomes;
};

std::ostream& operator<<(std::ostream& out, const TallyCase& c) { return out << c.name; }

class Tally : public ::testing::TestWithParam<TallyCase> {};

TEST_P(Tally, SplitsAwardsBySource) {
    PlaythroughTally tally;
    std::istringstream lines(GetParam().playthrough);
    // getline drops the newline, so it is put back before the tally sees the line.
    for (std::string line; std::getline(lines, line);) tally.onPlaythroughLine(line + "\n");
    EXPECT_EQ(tally.points(), GetParam().points);
    EXPECT_EQ(tally.outcomes(), GetParam().outcomes);
}

// In the second case the 14-point award splits into 4 for cards, 1 for the darba and 4 and 5 for
// the two answers; neither another deal nor a result follows its one deal, and its outcomes stay
// empty. In the third, three deals give three outcomes, the last "none" because that deal pays
// only a sweep.
INSTANTIATE_TEST_SUITE_P(
    Playthroughs, Tally,
    ::testing::Values(
        TallyCase{"capture and follow-on are cards",
                  "deal stock=36 first=0\nturn seat=0\nplay seat=0 card=1o slot=8 capture\n"
                  "award seat=0 points=3 reason=chain\nresult key=slYouWin scores=3 0\n",
                  {.cards = 3},
                  {{"none", 1}}},
        TallyCase{"darba then two answers, all in the final holder's chain",
                  "deal stock=36 first=0\nturn seat=0\nwindow open holder=0 seat=1 rank=6 answers=0\n"
                  "window close answered\nwindow open holder=1 seat=0 rank=6 answers=1\nwindow close answered\n"
                  "window open holder=0 seat=1 rank=6 answers=2\nwindow close expired\n"
                  "award seat=0 points=14 reason=chain\naward seat=1 points=1 reason=missa\n",
                  {.cards = 4, .darba = 1, .answer4 = 4, .answer5 = 5, .missa = 1},
                  {}},
        TallyCase{"a combination before the first turn is paid at once, after it deferred",
                  "deal stock=36 first=0\nhand seat=0 cards=5o 5b 7c ronda=5\naward seat=0 points=1 reason=ZELMAR_RONDA\n"
                  "turn seat=0\ndeal stock=30 first=0\nturn seat=0\naward seat=1 points=2 reason=ZELMAR_RONDA_KBIRA\n"
                  "deal stock=24 first=0\nsweep seat=1 cards=5\naward seat=1 points=5 reason=sweep\n"
                  "result key=slYouLose scores=1 7\n",
                  {.rondaTringaNow = 1, .rondaTringaDeferred = 2, .sweep = 5},
                  {{"ZELMAR_RONDA", 1}, {"ZELMAR_RONDA_KBIRA", 1}, {"none", 1}}}));

}  // namespace
}  // namespace ronda::sim
