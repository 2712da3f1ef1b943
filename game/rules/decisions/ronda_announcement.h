#pragma once

#include <string>
#include <string_view>

#include "rules/decisions/ronda_tringa.h"

namespace ronda::rules {

// The locale key of the board title for an outcome paid before the next hand ("zm_bigtringa",
// "zm_bigronda", "zm_rondakifkif"); empty for the outcomes paid at once and for no outcome.
std::string_view deferredTitleKey(std::string_view outcomeKey);

// Whether the board is shown and the deferred outcome paid: winners, a title key and a
// positive score. A title whose localised text is empty also stops it (checked by the caller).
bool paysBeforeNextHand(const CombinationOutcome& outcome);

// The board names the winners with the "zm_each" text for a tie or several winners, else
// with the single winner's name.
bool namesEachWinner(const CombinationOutcome& outcome);

// The board's second line: name, the localised "zm_win_" verb and the points followed by the
// localised "zm_pt" unit, e.g. "Ali wins 2pt".
std::string announcementLine(std::string_view name, std::string_view winVerb, int score, std::string_view unit);

}  // namespace ronda::rules
