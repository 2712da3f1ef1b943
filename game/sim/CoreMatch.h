#pragma once
// Complete matches against the computer played on the rules alone: no engine, no scene, no
// menu. The same seed gives the same match as the scene-driven MatchSimulator: the rules
// draw from the same sources in the same order, and the draws that the table's decorations
// take from the C library generator between them are taken here too (TableDraws).
//
//     ronda::sim::MatchReport report = ronda::sim::playOnCore(3, {.seed = 42});
//     ronda::rules::Match match;  // or, match after match, in one reused Match:
//     for (std::uint32_t seed : seeds) reports.push_back(ronda::sim::playOnCore(3, {.seed = seed}, match));

#include "engine/c_random.h"
#include "rules/match.h"
#include "sim/MatchSimulator.h"

namespace ronda::sim {

// The C library draws of the computer table besides the rules': the tea tray once per table,
// the cockroach's chance at each computer play while it is not running, and the particles of
// the burst on a darba or an answer.
class TableDraws {
public:
    explicit TableDraws(engine::CRandom& cRandom) : cRandom_(cRandom) {}
    void tableOpened();
    void onEvent(const rules::Event& event, double now);

private:
    engine::CRandom& cRandom_;
    double cockroachRunsUntil_ = -1;
};

// Plays one match of `seats` seats: every seat chooses by the computer player's rule.
// `options.step` is not used: the match jumps from one timed step to the next.
MatchReport playOnCore(int seats, const MatchOptions& options);
// The same, played in `match` (restarted, keeping the storage of the match it played last):
// a run of many matches allocates nothing more once its first has run.
MatchReport playOnCore(int seats, const MatchOptions& options, rules::Match& match);

}  // namespace ronda::sim
