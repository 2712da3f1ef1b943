#include "rules/decisions/slot_choice.h"

#include "rules/decisions/slot_order.h"
#include "rules/min_std.h"

#include <numeric>
#include <utility>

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

std::optional<SlotChoice> chooseSlotForSeed(const Table& table, std::uint32_t seed, int rank) {
    int holding = -1, holders = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (table[slot] && table[slot]->rank == rank) {
            holding = slot;
            ++holders;
        }
    }
    if (holders == 1) return SlotChoice{holding, true};
    // A table holding the rank twice breaks the rules; the shuffled order decides.
    if (holders > 1) return chooseSlot(table, shuffledSlotOrder(seed), rank);
    SlotOrder order;
    std::iota(order.begin(), order.end(), 0);
    MinStd generator(seed);
    for (int i = 0; i < kSlotCount; ++i) {
        if (i + 1 < kSlotCount) {
            const int j = i + static_cast<int>(generator.below(static_cast<std::uint32_t>(kSlotCount - i)));
            std::swap(order[i], order[j]);
        }
        if (!table[order[i]]) return SlotChoice{order[i], false};
    }
    return std::nullopt;
}

}  // namespace ronda::rules
