#pragma once

#include <optional>
#include <vector>

#include "rules/decisions/card.h"

namespace ronda::rules {

// What one played card does to the table once its capture chain has run to its end.
struct PlayOutcome {
    int slot = 0;               // the slot the card goes to first
    bool captures = false;      // it takes the card of its rank lying there
    std::vector<int> followed;  // the slots it follows on to, in step order
    Table tableAfter{};         // the table when the play is over
    int chainPoints = 0;        // the played card and every card it took, one point each
    bool missa = false;         // the chain left the table empty: one point more, on its own
};

// The play of `card` onto `table`, its empty slot chosen by the shuffled `order`. A laid card
// takes nothing and follows nothing. The points of a darba and of its answers come on top
// (answer_window.h); a play that answers an open window counts the capture one point lower.
std::optional<PlayOutcome> resolvePlay(const Table& table, const SlotOrder& order, const Card& card);

}  // namespace ronda::rules
