#pragma once

#include <cstdint>
#include <optional>

#include "rules/decisions/card.h"

namespace ronda::rules {

struct SlotChoice {
    int slot = 0;
    bool captures = false;  // the slot holds the card of the played rank
};

// Where a played card of `rank` goes: walking the slots in the shuffled `order`, the slot
// holding that rank (a capture), else the first empty slot met (a random empty slot).
// The table never holds a rank twice, so a full table always has the matching slot; only a
// table breaking that rule can leave no slot, which gives nothing.
std::optional<SlotChoice> chooseSlot(const Table& table, const SlotOrder& order, int rank);

// The same choice with the order shuffledSlotOrder(seed) gives, shuffling only as far as the
// walk looks: a capture needs no order at all (its rank lies in one slot), and a laid card
// goes to the first empty slot of the order, which the shuffle fixes from the front.
// Written to `choice`, false when there is none: a small optional returned from out of line
// goes through a byte store and a wider load that the processor cannot forward.
bool chooseSlotForSeed(const Table& table, std::uint32_t seed, int rank, SlotChoice& choice);

inline std::optional<SlotChoice> chooseSlotForSeed(const Table& table, std::uint32_t seed, int rank) {
    SlotChoice choice;
    if (!chooseSlotForSeed(table, seed, rank, choice)) return std::nullopt;
    return choice;
}

}  // namespace ronda::rules
