/*
 * Finds the slot for a played card in two ways that must agree. One walks a finished shuffled
 * order; the other starts from a seed, settles captures with bit masks and shuffles only until an
 * empty slot turns up. The first also serves the second when a rank lies on the table more than
 * once.
 */
#include "rules/decisions/slot_choice.h"

#include "rules/decisions/slot_order.h"
#include "rules/min_std.h"

#include <bit>
#include <numeric>
#include <utility>

namespace ronda::rules {

std::optional<SlotChoice> chooseSlot(const Table& table, const SlotOrder& order, int rank) {
    std::optional<int> firstEmpty;
    for (int slot : order) {
        const auto& held = table[slot];
        if (held && held->rank == rank) return SlotChoice{slot, true};
        // The empty slot is only remembered, because a matching card may still come later in the
        // order.
        if (!held && !firstEmpty) firstEmpty = slot;
    }
    if (firstEmpty) return SlotChoice{*firstEmpty, false};
    return std::nullopt;
}

bool chooseSlotForSeed(const Table& table, std::uint32_t seed, int rank, SlotChoice& choice) {
    const unsigned occupied = occupiedSlots(table);
    unsigned holding = 0;
    for (unsigned rest = occupied; rest != 0; rest &= rest - 1) {
        const int slot = std::countr_zero(rest);
        holding |= unsigned(table[slot]->rank == rank) << slot;
    }
    // Clearing the lowest bit leaves 0 only when a single bit was set: 0b0100 gives 0, while
    // 0b0110 gives 0b0100.
    if (holding != 0 && (holding & (holding - 1)) == 0) {
        choice = {std::countr_zero(holding), true};
        return true;
    }
    if (holding != 0) {
        // A table holding the rank twice breaks the rules; the shuffled order decides.
        const std::optional<SlotChoice> walked = chooseSlot(table, shuffledSlotOrder(seed), rank);
        if (walked) choice = *walked;
        return walked.has_value();
    }
    // The mask drops the bits above slot 9, which the complement would otherwise set.
    const unsigned empty = ~occupied & ((1u << kSlotCount) - 1);
    if (empty == 0) return false;
    SlotOrder order;
    std::iota(order.begin(), order.end(), 0);
    MinStd generator(seed);
    // At least one slot is empty and order stays a permutation, so the loop returns by i = 9,
    // where no swap is left to make.
    for (int i = 0;; ++i) {
        if (i + 1 < kSlotCount) {
            // The draws must match those of shuffledSlotOrder step for step, or the same seed
            // would give another slot. Later swaps touch only positions above i, so order[i] is
            // final after this one.
            const int j = i + static_cast<int>(generator.below(static_cast<std::uint32_t>(kSlotCount - i)));
            std::swap(order[i], order[j]);
        }
        if (empty >> order[i] & 1u) {
            choice = {order[i], false};
            return true;
        }
    }
}

}  // namespace ronda::rules
