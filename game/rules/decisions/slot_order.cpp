/*
 * Shuffles from the ascending list, so the order depends on the seed alone.
 */
#include "rules/decisions/slot_order.h"

#include <numeric>

#include "rules/min_std.h"

namespace ronda::rules {

SlotOrder shuffledSlotOrder(std::uint32_t seed) {
    SlotOrder order;
    std::iota(order.begin(), order.end(), 0);
    shuffleFromFront(order, seed);
    return order;
}

}  // namespace ronda::rules
