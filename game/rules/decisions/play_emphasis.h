#pragma once

#include <string_view>
#include <vector>

namespace ronda::rules {

// What kind of play a card's move is, as its sounds and emphasis tell it: an answer to a
// darba counts before the darba itself (the second answer before the first).
enum class PlayKind { Plain, Darba, FirstAnswer, SecondAnswer };

PlayKind playKind(bool darbaPending, int sameRankCount);

// How a card played from a hand is thrown: it grows by `factor` over `growTime` seconds, then
// shrinks back over 0.1 s while it moves for `growTime` + 0.1 s. A darba and its answers also
// get the particle burst on their slot; only the answers shake the table.
struct Emphasis {
    float factor = 1.2f;
    float growTime = 0.2f;
    bool burst = false;
    bool shakesTable = false;
    friend bool operator==(const Emphasis&, const Emphasis&) = default;
};

Emphasis playEmphasis(PlayKind kind);

// The voice lines announcing a play, in the order played (sound lines of the effect
// catalogue); none for a plain play. The darba's second line is the computer character's
// own when it is the one playing.
std::vector<std::string_view> announcementLines(PlayKind kind, bool zorbatPlays);

}  // namespace ronda::rules
