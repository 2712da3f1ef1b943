/*
 * Climbs the ranks above a given one, looking each up on the table and stopping at the first that
 * is missing.
 */
#include "rules/decisions/follow_on.h"

namespace ronda::rules {

namespace {
std::optional<int> slotOfRank(const Table& table, int rank) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (table[slot] && table[slot]->rank == rank) return slot;
    }
    return std::nullopt;
}
}  // namespace

std::optional<int> followingRank(int rank) {
    if (rank >= 12) return std::nullopt;
    return rank == 7 ? 10 : rank + 1;
}

std::vector<int> followOnSlots(const Table& table, int rank) {
    std::vector<int> slots;
    // From rank 6 with 7, 10 and 12 lying but no 11, this gives the slots of 7 and 10 and leaves
    // 12.
    for (auto next = followingRank(rank); next; next = followingRank(*next)) {
        const auto slot = slotOfRank(table, *next);
        if (!slot) break;
        slots.push_back(*slot);
    }
    return slots;
}

}  // namespace ronda::rules
