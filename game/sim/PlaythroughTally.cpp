/*
 * Turns a match's text lines into totals, one line per call, the first word choosing the branch.
 * Bonus points from window lines wait in pending counters until a chain award settles them, and a
 * deal stays open until the next deal line or the result line closes it. Lines therefore have to
 * arrive in the order they were written, as one line's meaning depends on those before it.
 */
#include "sim/PlaythroughTally.h"

#include <charconv>

namespace ronda::sim {
namespace {

// The value of `name=` in a line of space-separated fields; empty when absent.
std::string_view field(std::string_view line, std::string_view name) {
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view token = line.substr(at, end - at);
        // The '=' must follow the name directly, so "points" finds 7 in "award points=7
        // reason=chain" but passes over a longer name that merely starts with it.
        if (token.size() > name.size() && token.starts_with(name) && token[name.size()] == '=')
            return token.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

long number(std::string_view text) {
    // from_chars leaves value untouched when it can't parse, so empty text or a non-number reads
    // as 0.
    long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool isCombinationKey(std::string_view reason) { return reason.starts_with("ZELMAR_"); }

}  // namespace

long PointSources::total() const {
    return cards + darba + answer4 + answer5 + missa + rondaTringaNow + rondaTringaDeferred + sweep + cockroach;
}

// A field added to PointSources must also be added here and in total(), or its points drop out of
// the sums; the defaulted == picks it up by itself.
PointSources& PointSources::operator+=(const PointSources& o) {
    cards += o.cards;
    darba += o.darba;
    answer4 += o.answer4;
    answer5 += o.answer5;
    missa += o.missa;
    rondaTringaNow += o.rondaTringaNow;
    rondaTringaDeferred += o.rondaTringaDeferred;
    sweep += o.sweep;
    cockroach += o.cockroach;
    return *this;
}

void PlaythroughTally::closeDeal() {
    // Without an open deal nothing is counted, so a repeated result line doesn't count the last
    // deal twice.
    if (!dealOpen_) return;
    ++outcomes_[dealOutcome_.empty() ? "none" : dealOutcome_];
    dealOpen_ = false;
    dealOutcome_.clear();
}

void PlaythroughTally::onPlaythroughLine(std::string_view line) {
    // A newline left on would stick to the last field, and "chain\n" would match no reason below.
    if (line.ends_with('\n')) line.remove_suffix(1);
    const std::string_view kind = line.substr(0, line.find(' '));
    if (kind == "deal") {
        closeDeal();
        ++deals_;
        dealOpen_ = true;
        beforeFirstTurn_ = true;
    } else if (kind == "turn") {
        beforeFirstTurn_ = false;
    } else if (kind == "play") {
        ++plays_;
    } else if (kind == "window" && field(line, "holder").size()) {
        switch (number(field(line, "answers"))) {
            case 0: pendingDarba_ += 1; break;
            case 1: pendingAnswer4_ += 4; break;
            default: pendingAnswer5_ += 5; break;
        }
    } else if (kind == "award") {
        const long points = number(field(line, "points"));
        const std::string_view reason = field(line, "reason");
        if (reason == "chain") {
            points_.darba += pendingDarba_;
            points_.answer4 += pendingAnswer4_;
            points_.answer5 += pendingAnswer5_;
            // With windows of answers=0 and answers=1 open, an award of 8 splits into 1 darba, 4
            // first answer and 3 cards.
            points_.cards += points - pendingDarba_ - pendingAnswer4_ - pendingAnswer5_;
            pendingDarba_ = pendingAnswer4_ = pendingAnswer5_ = 0;
        } else if (reason == "missa") {
            points_.missa += points;
        } else if (reason == "sweep") {
            points_.sweep += points;
        } else if (reason == "cockroach") {
            points_.cockroach += points;
        } else if (isCombinationKey(reason)) {
            (beforeFirstTurn_ ? points_.rondaTringaNow : points_.rondaTringaDeferred) += points;
            // A deferred award comes before the next deal line, so it still names the deal it
            // belongs to.
            if (dealOpen_) dealOutcome_ = std::string(reason);
        }
    } else if (kind == "result") {
        closeDeal();
    }
}

}  // namespace ronda::sim
