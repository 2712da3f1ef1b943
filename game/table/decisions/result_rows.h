#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ronda::modes {

// One line of the result dialog: which seat, and whether it holds the best score.
struct ResultRow {
    std::size_t seat;
    bool winner;
};

// The seats from the best score down (ties keep seat order); every seat on the best score is
// a winner. No seats: no rows.
std::vector<ResultRow> resultRows(const std::vector<int>& scores);

// The coins a match moved for the player: "+20", "−10" (a minus sign, not a hyphen), "0".
// Thousands are grouped as the coin label groups them.
std::string coinChangeText(std::int64_t change);

}  // namespace ronda::modes
