/*
 * Compares the played rank with the rank recorded for the seat one step back, wrapping round the
 * table.
 */
#include "rules/decisions/darba.h"

#include "rules/decisions/seat_order.h"

namespace ronda::rules {

bool isDarba(int seat, int playedRank, std::span<const std::optional<int>> lastLaidRanks) {
    const int seatCount = static_cast<int>(lastLaidRanks.size());
    // An empty list makes seatCount 0, so this returns before anything is indexed.
    if (seat < 0 || seat >= seatCount) return false;
    const auto& laid = lastLaidRanks[previousSeat(seat, seatCount)];
    return laid && *laid == playedRank;
}

}  // namespace ronda::rules
