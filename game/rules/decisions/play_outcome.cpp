/*
 * Works out a whole play on a copy of the table: the slot is chosen first, and a capture then adds
 * its run, its points and the empty-table check. The caller's table is not changed.
 */
#include "rules/decisions/play_outcome.h"

#include <algorithm>

#include "rules/decisions/capture_points.h"
#include "rules/decisions/follow_on.h"
#include "rules/decisions/slot_choice.h"

namespace ronda::rules {

std::optional<PlayOutcome> resolvePlay(const Table& table, const SlotOrder& order, const Card& card) {
    const auto choice = chooseSlot(table, order, card.rank);
    if (!choice) return std::nullopt;

    PlayOutcome outcome;
    outcome.slot = choice->slot;
    outcome.captures = choice->captures;
    outcome.tableAfter = table;
    if (!choice->captures) {
        outcome.tableAfter[choice->slot] = card;
        return outcome;
    }

    // An empty run leaves followed empty, and the capture still counts.
    outcome.followed = followOnSlots(table, card.rank);
    outcome.tableAfter[choice->slot].reset();
    for (int slot : outcome.followed) outcome.tableAfter[slot].reset();
    // A 5 played on a table with 5, 6 and 7 scores 2 for the capture and 2 for the run, 4 in all.
    outcome.chainPoints = captureAward(false) + static_cast<int>(outcome.followed.size()) * kFollowOnPoints;
    // This must come after the resets above, since it looks at what is left; its point is not in
    // chainPoints.
    outcome.missa = std::none_of(outcome.tableAfter.begin(), outcome.tableAfter.end(),
                                 [](const auto& held) { return held.has_value(); });
    return outcome;
}

}  // namespace ronda::rules
