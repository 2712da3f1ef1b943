/*
 * Maps a drawn number to a file path, or to nothing when it lies outside the tracks.
 */
#include "rules/decisions/music_track.h"

namespace ronda::rules {

std::optional<std::string> musicTrackPath(int draw, std::string_view soundExt) {
    if (draw < 1 || draw > kMusicTracks) return std::nullopt;
    // The dot is added here, so soundExt comes without one.
    std::string path = "msc/" + std::to_string(draw) + ".";
    path += soundExt;
    return path;
}

}  // namespace ronda::rules
