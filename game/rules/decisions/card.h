#pragma once

#include <array>
#include <optional>

namespace ronda::rules {

// One card of the 40-card pack as plain values: the suit index used on the wire
// (0 "bastos1", 1 "oros1", 2 "espadas1", 3 "copas1") and the rank code (1-7, 10-12).
struct Card {
    int suit = 0;
    int rank = 0;
    friend bool operator==(const Card&, const Card&) = default;
};

inline constexpr int kSlotCount = 10;

// The ten table slots in the order of the shared zone list: slot 2k is column k of the
// upper row and slot 2k + 1 the same column of the lower row, columns from the left.
using Table = std::array<std::optional<Card>, kSlotCount>;

// The slots holding a card, one bit each (slot 0 the lowest), found without a branch: scans
// that walk these bits instead of testing every slot do not stall on which slots happen to
// hold a card.
inline unsigned occupiedSlots(const Table& table) {
    unsigned occupied = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) occupied |= unsigned(table[slot].has_value()) << slot;
    return occupied;
}

// A permutation of the slot indices 0-9: the shuffled copy of the zone list (slot_order.h).
using SlotOrder = std::array<int, kSlotCount>;

}  // namespace ronda::rules
