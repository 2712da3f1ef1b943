#pragma once
// A whole match on the test table: the local player taps a card whenever it may move, the
// computer seats play for themselves, and the invariants are checked between all events,
// from the first deal to the result.

#include <cstdint>
#include <string>
#include <vector>

namespace ronda::play_test {

struct MatchRun {
    std::string resultKey;                 // empty when the match did not reach its result
    std::string playthrough;               // the match's log
    std::vector<std::string> violations;   // the first broken invariants, with the moment
    std::vector<int> scores;
    int taps = 0;
};

// Time goes from event to event, or with `frameStep` > 0 in frames of that length.
MatchRun runMatch(int seats, std::uint32_t seed, double frameStep = 0);

}  // namespace ronda::play_test
