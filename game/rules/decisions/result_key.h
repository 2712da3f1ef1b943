#pragma once

#include <span>
#include <string_view>

namespace ronda::rules {

// The match result for the local player (seat 0) from the final scores in seat order:
// "slYouWin", "slYouLose" or "slYouDraw".
std::string_view resultKey(std::span<const int> scores);

}  // namespace ronda::rules
