/*
 * Turns participant identifiers into seat indices for dealing, and builds a two-entry identifier
 * list with the first participant in front.
 */
#include "rules/decisions/deal_order.h"

#include <algorithm>
#include <numeric>

namespace ronda::rules {

std::vector<int> dealSequence(std::span<const std::string> seatIds, std::span<const std::string> dealOrder) {
    std::vector<int> seats;
    if (dealOrder.empty()) {
        seats.resize(seatIds.size());
        std::iota(seats.begin(), seats.end(), 0);
        return seats;
    }
    // The result follows dealOrder, not seatIds: seats {A, B} with order {B, A} give {1, 0}. An
    // identifier listed twice puts its seat in twice.
    for (const std::string& id : dealOrder) {
        const auto seat = std::find(seatIds.begin(), seatIds.end(), id);
        if (seat != seatIds.end()) seats.push_back(static_cast<int>(seat - seatIds.begin()));
    }
    return seats;
}

std::vector<std::string> onlineDealOrder(const std::string& myId, const std::string& opponentId, bool amFirst) {
    if (amFirst) return {myId, opponentId};
    return {opponentId, myId};
}

}  // namespace ronda::rules
