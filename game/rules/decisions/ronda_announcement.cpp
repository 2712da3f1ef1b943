/*
 * Decides which combination outcomes wait for the board and builds the board's text.
 */
#include "rules/decisions/ronda_announcement.h"

namespace ronda::rules {

std::string_view deferredTitleKey(std::string_view outcomeKey) {
    if (outcomeKey == kTringaKbira) return "zm_bigtringa";
    if (outcomeKey == kRondaKbira) return "zm_bigronda";
    if (outcomeKey == kRondaSame) return "zm_rondakifkif";
    // The empty view doubles as the mark of an outcome that is not deferred; paysBeforeNextHand
    // relies on it.
    return {};
}

bool paysBeforeNextHand(const CombinationOutcome& outcome) {
    return !outcome.winners.empty() && !outcome.key.empty() && outcome.score > 0 &&
           !deferredTitleKey(outcome.key).empty();
}

bool namesEachWinner(const CombinationOutcome& outcome) {
    // One winner under a key other than kRondaSame, such as kRondaKbira, gives false.
    return outcome.key == kRondaSame || outcome.winners.size() >= 2;
}

std::string announcementLine(std::string_view name, std::string_view winVerb, int score, std::string_view unit) {
    std::string line{name};
    line += ' ';
    line += winVerb;
    line += ' ';
    line += std::to_string(score);
    // No space is added before the unit, so 2 and "pt" read "2pt".
    line += unit;
    return line;
}

}  // namespace ronda::rules
