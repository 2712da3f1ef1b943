#pragma once

#include <span>
#include <string>
#include <vector>

namespace ronda::rules {

// The seats in the order they receive a hand: seat order offline (no identifiers given);
// online, for each identifier of the deal order the seat with that id, skipping identifiers
// that match no seat.
std::vector<int> dealSequence(std::span<const std::string> seatIds, std::span<const std::string> dealOrder);

// The online deal order of the two participants: the first participant, then the other.
std::vector<std::string> onlineDealOrder(const std::string& myId, const std::string& opponentId, bool amFirst);

}  // namespace ronda::rules
