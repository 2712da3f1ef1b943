#pragma once

#include <initializer_list>
#include <utility>

#include "rules/decisions/card.h"

namespace ronda::rules::fixtures {

// A table from (slot, rank) pairs; suits do not matter to the rules under test.
inline Table tableOf(std::initializer_list<std::pair<int, int>> slotRanks) {
    Table table{};
    for (auto [slot, rank] : slotRanks) table[slot] = Card{0, rank};
    return table;
}

inline constexpr SlotOrder kSlotsInOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

}  // namespace ronda::rules::fixtures
