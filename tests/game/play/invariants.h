#pragma once
// What must hold at every moment of a match, checked by the tests between events: every card
// of the pack is in exactly one place (the stock, a hand, a table slot, moving, or captured);
// no two table cards share a rank; every score is the sum of its seat's awards; outside an
// answer window at most one seat may move.

#include <string>
#include <vector>

namespace ronda::play_test {

// One text per broken rule; empty when all hold.
std::vector<std::string> invariantViolations();

}  // namespace ronda::play_test
