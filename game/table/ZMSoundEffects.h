#pragma once
// The table's sound effects and voice lines. A line is named without its folder and
// extension ("draw", "zorbat/_ha_wa7d"); it is played from "snds/" + soundExt + "/" + line +
// "." + soundExt, once (no loop, pitch 1, pan 0, gain 1), and only while sound effects are on.
// Main thread only.

#include <string>
#include <string_view>

namespace ZMSoundEffects {

// At table set-up.
inline constexpr std::string_view kDispatch = "dispatch";
// A card played, and captured cards flying to their taker.
inline constexpr std::string_view kDraw = "draw";
// The darba and its answers.
inline constexpr std::string_view kDarba = "darba";
inline constexpr std::string_view kHawahed = "hawahed";
inline constexpr std::string_view kZorbatHawahed = "zorbat/_ha_wa7d";
inline constexpr std::string_view kZidekhadi = "zidekhadi";
inline constexpr std::string_view kAraaachra = "araaachra";
// The missa.
inline constexpr std::string_view kMissa = "missa";
inline constexpr std::string_view kBroom = "_broom";
// The last seconds of the local player's turn.
inline constexpr std::string_view kTurnWarning = "snapsarraq";
// The result.
inline constexpr std::string_view kCheering = "cheering";
inline constexpr std::string_view kYouLose = "youlose";
inline constexpr std::string_view kEquality = "equality";
inline constexpr std::string_view kZorbatLoseTab3inni = "zorbat/_lose_tab3inni";
inline constexpr std::string_view kZorbatLoseMakardach = "zorbat/_lose_makardach";
inline constexpr std::string_view kZorbatWinKhserti = "zorbat/_win_khserti";
inline constexpr std::string_view kZorbatWinM3ak = "zorbat/_win_m3ak";

// The id of the computer character whose voice replaces some ordinary lines.
inline constexpr std::string_view kZorbatId = "Zorbat";

std::string path(std::string_view line);

// Plays the line while the controller's sound-effect switch is on.
void play(std::string_view line);
// The dealing sound at table set-up, which follows the stored "sndeffects" setting rather
// than the controller's copy of it.
void playDispatch();
// Stopping is always allowed; it spares the music.
void stopAll();

}  // namespace ZMSoundEffects
