#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "rules/decisions/card.h"

namespace ronda::rules {

// The combination of a newly dealt hand, as rank codes: a pair (ronda) or three of a kind
// (tringa); 0 when there is none. A hand with a tringa has no ronda.
struct Combination {
    int ronda = 0;
    int tringa = 0;
    friend bool operator==(const Combination&, const Combination&) = default;
};

Combination detectCombination(std::span<const Card> hand);

inline constexpr std::string_view kRonda = "ZELMAR_RONDA";
inline constexpr std::string_view kTringa = "ZELMAR_TRINGA";
inline constexpr std::string_view kTringaRonda = "ZELMAR_TRINGA_RONDA";
inline constexpr std::string_view kRondaKbira = "ZELMAR_RONDA_KBIRA";
inline constexpr std::string_view kTringaKbira = "ZELMAR_TRINGA_KBIRA";
inline constexpr std::string_view kRondaSame = "ZELMAR_RONDA_SAME";

// The comparison of one deal's combinations.
struct CombinationOutcome {
    std::string_view key;      // one of the keys above, empty when no seat has a combination
    int score = 0;             // the points each winner receives
    std::vector<int> winners;  // the seats paid
    int best = -1;             // the seat holding the best combination, -1 when none
    bool paidAtOnce = false;   // paid to `best` right after the deal, else before the next hand
    friend bool operator==(const CombinationOutcome&, const CombinationOutcome&) = default;
};

// Compares the seats' combinations (indexed by seat, in seat order) step by step, each seat
// against the best so far, the score accumulating over the steps.
CombinationOutcome compareCombinations(std::span<const Combination> seats);
// The same, written over `outcome`, whose list of winners keeps its room.
void compareCombinations(std::span<const Combination> seats, CombinationOutcome& outcome);
// Back to no outcome, the list of winners keeping its room.
void clearOutcome(CombinationOutcome& outcome);

}  // namespace ronda::rules
