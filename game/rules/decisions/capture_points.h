#pragma once

#include <optional>

namespace ronda::rules {

inline constexpr int kFollowOnPoints = 1;
inline constexpr int kMissaPoints = 1;

// Points of a capture itself: the played card and the card of its rank (2), or 1 when the
// capture answers a darba while its answer window is open.
int captureAward(bool answeringOpenWindow);

// When a capture step lands: a darba or an answer opens an answer window and adds its bonus
// (darba 1, first answer 4, second answer 5); any other capture gives nothing and its chain
// goes straight on. `answersMade` is the number of answers in the chain so far.
std::optional<int> windowBonus(bool darba, int answersMade);

}  // namespace ronda::rules
