/*
 * Keeps the point values of captures and chain bonuses in pure functions.
 */
#include "rules/decisions/capture_points.h"

namespace ronda::rules {

int captureAward(bool answeringOpenWindow) { return answeringOpenWindow ? 1 : 2; }

std::optional<int> windowBonus(bool darba, int answersMade) {
    // Answers are tested first, so darba matters only when the count is neither 1 nor 2.
    if (answersMade == 2) return 5;
    if (answersMade == 1) return 4;
    if (darba) return 1;
    return std::nullopt;
}

}  // namespace ronda::rules
