#pragma once

#include <vector>

#include "rules/decisions/card.h"

namespace ronda::rules {

// The slots whose cards the last capturer takes when the stock is empty, in slot order; the
// seat receives one point per card, and no award when the table is already empty.
std::vector<int> sweptSlots(const Table& table);

}  // namespace ronda::rules
