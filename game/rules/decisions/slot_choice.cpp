#include "rules/decisions/slot_choice.h"

namespace ronda::rules {

std::optional<SlotChoice> chooseSlot(const Table& table, const SlotOrder& order, int rank) {
    std::optional<int> firstEmpty;
    for (int slot : order) {
        const auto& held = table[slot];
        if (held && held->rank == rank) return SlotChoice{slot, true};
        if (!held && !firstEmpty) firstEmpty = slot;
    }
    if (firstEmpty) return SlotChoice{*firstEmpty, false};
    return std::nullopt;
}

}  // namespace ronda::rules
