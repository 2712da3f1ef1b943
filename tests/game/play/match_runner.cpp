/*
 * Plays a match on virtual time and gathers the outcome in a MatchRun. A single condition, handed
 * to the harness, both checks the invariants and stops the clock when a result is shown or the
 * local player has a card to tap. The loop then taps and waits again.
 */
#include "game/play/match_runner.h"

#include "base/ZMShared.h"
#include "game/play/invariants.h"
#include "game/play/table_fixture.h"
#include "table/ZMResultDialog.h"
#include "table/ZMPlaythrough.h"

#include <fmt/format.h>

namespace ronda::play_test {

MatchRun runMatch(int seats, std::uint32_t seed, double frameStep) {
    MatchRun run;
    TableFixture table;
    ZMPlaythrough::Recorder log;
    table.start({.seats = seats, .seed = seed, .log = &log});
    // Well above a match's length: 36 cards, each with its moves, windows and announcements.
    constexpr double kMatchLimit = 3600;
    const auto check = [&] {
        // Only the first broken moment is recorded; a lasting fault would otherwise be repeated at
        // every check.
        if (run.violations.empty()) {
            for (const std::string& broken : invariantViolations())
                run.violations.push_back(fmt::format("at {:.3f} s: {}", table.harness().now(), broken));
        }
        return !ZMResultDialog::shownKey().empty() || tappableCard() != nullptr;
    };
    // The limit covers the whole match: after 100 seconds the next wait gets at most 3500.
    while (table.harness().advanceUntil(check, kMatchLimit - table.harness().now(), frameStep) &&
           ZMResultDialog::shownKey().empty()) {
        ZMPlayerBean* me = ZMShared::getInstance()->players[0];
        const std::size_t held = me->getCards().size();
        table.tap(tappableCard(static_cast<int>(seed) + run.taps));
        ++run.taps;
        // A tap must shrink the hand at once, or the loop could tap for ever.
        if (me->getCards().size() == held) {
            run.violations.push_back(fmt::format("at {:.3f} s: a tap on a card that may be played played nothing",
                                                 table.harness().now()));
            break;
        }
    }
    // The sweep and the result dialog come together; let the last flights land.
    table.harness().advance(1);
    for (const std::string& broken : invariantViolations()) run.violations.push_back("at the end: " + broken);
    run.resultKey = ZMResultDialog::shownKey();
    run.playthrough = log.text();
    for (ZMPlayerBean* seat : ZMShared::getInstance()->players) run.scores.push_back(seat->getScore());
    return run;
}

}  // namespace ronda::play_test
