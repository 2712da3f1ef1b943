/*
 * Classifies a play, then looks up its throw and its voice lines by that kind.
 */
#include "rules/decisions/play_emphasis.h"

namespace ronda::rules {

PlayKind playKind(bool darbaPending, int sameRankCount) {
    // The counts are tested before the pending darba, so an answer wins when both hold; a count
    // other than 1 or 2 falls through to the darba test.
    if (sameRankCount == 2) return PlayKind::SecondAnswer;
    if (sameRankCount == 1) return PlayKind::FirstAnswer;
    if (darbaPending) return PlayKind::Darba;
    return PlayKind::Plain;
}

Emphasis playEmphasis(PlayKind kind) {
    switch (kind) {
        case PlayKind::SecondAnswer: return {3.5f, 0.4f, true, true};
        case PlayKind::FirstAnswer: return {2.5f, 0.3f, true, true};
        case PlayKind::Darba: return {1.5f, 0.2f, true, false};
        case PlayKind::Plain: break;
    }
    // A plain play takes the defaults of Emphasis: factor 1.2 over 0.2 s, with no burst or shake.
    return {};
}

// The views point at string literals, so they stay valid after the return.
std::vector<std::string_view> announcementLines(PlayKind kind, bool zorbatPlays) {
    switch (kind) {
        case PlayKind::SecondAnswer: return {"araaachra"};
        case PlayKind::FirstAnswer: return {"zidekhadi"};
        case PlayKind::Darba: return {"darba", zorbatPlays ? "zorbat/_ha_wa7d" : "hawahed"};
        case PlayKind::Plain: break;
    }
    return {};
}

}  // namespace ronda::rules
