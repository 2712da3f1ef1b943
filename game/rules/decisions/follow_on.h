#pragma once

#include <optional>
#include <vector>

#include "rules/decisions/card.h"

namespace ronda::rules {

// The rank a capture follows on to: r + 1, except that 10 follows 7; nothing follows 12.
std::optional<int> followingRank(int rank);

// The slots a capturing card of `rank` follows on to, in step order: the slot of the
// following rank, then the slot of the rank after that, as long as the run lies on the table.
std::vector<int> followOnSlots(const Table& table, int rank);

}  // namespace ronda::rules
