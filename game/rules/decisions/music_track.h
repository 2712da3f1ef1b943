#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ronda::rules {

inline constexpr int kMusicTracks = 6;

// The table music for a draw of 1-10: track n for n up to 6 ("msc/4.mp3"), none above, so
// four tables in ten stay silent.
std::optional<std::string> musicTrackPath(int draw, std::string_view soundExt);

}  // namespace ronda::rules
