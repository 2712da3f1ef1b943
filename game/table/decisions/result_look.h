#pragma once

#include "engine/types.h"

#include <optional>
#include <string_view>

namespace ronda::modes {

// How the result dialog presents one result key for the local player.
struct ResultLook {
    engine::Color4B titleColor;
    // The voice line, named for ZMSoundEffects ("cheering", "zorbat/_win_m3ak").
    std::string_view line;
    // A win or a draw: the prize is paid.
    bool pays = false;
};

// "slYouWin", "slYouLose" or "slYouDraw"; any other key has no look. With the Zorbat character
// at the table its own lines replace the ordinary win and loss lines, chosen by the parity of
// `draw` (a rand() value): even takes the first of its two lines.
std::optional<ResultLook> resultLook(std::string_view key, bool zorbatAtTable, int draw);

}  // namespace ronda::modes
