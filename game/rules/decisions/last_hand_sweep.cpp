/*
 * Collects the indices of the occupied slots in ascending order, leaving the table itself
 * unchanged.
 */
#include "rules/decisions/last_hand_sweep.h"

namespace ronda::rules {

std::vector<int> sweptSlots(const Table& table) {
    std::vector<int> slots;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (table[slot]) slots.push_back(slot);
    }
    return slots;
}

}  // namespace ronda::rules
