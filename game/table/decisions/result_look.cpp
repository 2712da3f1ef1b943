/*
 * Maps a result key to the dialog's title colour, voice line and whether the prize is paid. It
 * keeps no state and takes the random draw as an argument, so equal arguments give the same look.
 */
#include "table/decisions/result_look.h"

#include "table/ZMSoundEffects.h"

namespace ronda::modes {

std::optional<ResultLook> resultLook(std::string_view key, bool zorbatAtTable, int draw) {
    namespace sound = ZMSoundEffects;
    // With Zorbat at the table a draw of 7 is odd and takes the second line of the pair; without
    // him the draw has no effect.
    const bool even = draw % 2 == 0;
    if (key == "slYouWin") {
        // Zorbat lost: his lines are the loser's.
        const std::string_view line =
            zorbatAtTable ? (even ? sound::kZorbatLoseTab3inni : sound::kZorbatLoseMakardach) : sound::kCheering;
        return ResultLook{{0, 137, 0, 255}, line, true};
    }
    if (key == "slYouLose") {
        const std::string_view line =
            zorbatAtTable ? (even ? sound::kZorbatWinKhserti : sound::kZorbatWinM3ak) : sound::kYouLose;
        return ResultLook{{209, 0, 0, 255}, line, false};
    }
    if (key == "slYouDraw") return ResultLook{{0, 109, 137, 255}, sound::kEquality, true};
    return std::nullopt;
}

}  // namespace ronda::modes
