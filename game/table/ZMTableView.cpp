/*
 * Turns the live match records into plain values for the rules, and runs delayed callbacks on
 * nodes. Seats are numbered by position in the shared player list, so an index from seatIndex also
 * fits scoresOfSeats while that list stays unchanged.
 */
#include "table/ZMTableView.h"

#include "base/ZMShared.h"
#include "engine/node.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardZone.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMDelayedCall.h"
#include "rules/decisions/suit_index.h"

#include <algorithm>

namespace ronda::view {

rules::Card cardOf(const ZMCardBean& card) { return {rules::suitIndex(card.getFileName()), card.getCode()}; }

rules::Table tableOf(const std::vector<ZMCardZone*>& zones) {
    rules::Table table{};
    // Stops at the shorter of the two, so surplus zones are ignored, and slots without a zone or
    // card keep their value-initialised state.
    for (std::size_t slot = 0; slot < zones.size() && slot < table.size(); ++slot) {
        if (const ZMCardBean* card = zones[slot]->getRondaCardContainer()) table[slot] = cardOf(*card);
    }
    return table;
}

int seatIndex(const ZMPlayerBean* seat) {
    const auto& players = ZMShared::getInstance()->players;
    const auto found = std::find(players.begin(), players.end(), seat);
    return found == players.end() ? -1 : static_cast<int>(found - players.begin());
}

int seatCount() { return static_cast<int>(ZMShared::getInstance()->players.size()); }

std::vector<int> scoresOfSeats() {
    std::vector<int> scores;
    for (const ZMPlayerBean* seat : ZMShared::getInstance()->players) scores.push_back(seat->getScore());
    return scores;
}

void runAfter(engine::Node* node, float seconds, std::function<void()> callback) {
    // Without a node the callback is dropped, not run at once.
    if (!node) return;
    node->runAction(ZMDelayedCall::create(seconds, std::move(callback)));
}

}  // namespace ronda::view
