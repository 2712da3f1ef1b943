/*
 * Compares the parts of the shared table state with each other and puts each contradiction into
 * words. The stock, the hands and the slots first enter their cards in one map from card to
 * places. Cards of the pack missing from that map are then judged by their sprites, and cards with
 * several places are reported. No state is kept between calls.
 */
#include "game/play/invariants.h"

#include "base/ZMShared.h"
#include "table/ZMPlaythrough.h"

#include <fmt/format.h>

#include <map>
#include <numeric>
#include <set>

namespace ronda::play_test {

std::vector<std::string> invariantViolations() {
    const ZMShared& s = *ZMShared::getInstance();
    std::vector<std::string> broken;
    // Keyed by pointer. A card listed twice in the same hand also gets two entries and is
    // reported.
    std::map<const ZMCardBean*, std::vector<std::string>> places;

    for (const ZMCardBean* card : s.stock) places[card].push_back("stock");
    for (std::size_t i = 0; i < s.players.size(); ++i)
        for (const ZMCardBean* card : s.players[i]->getCards()) places[card].push_back(fmt::format("hand {}", i));
    std::set<int> tableRanks;
    for (const ZMCardZone* zone : s.zones) {
        const ZMCardBean* card = zone->getRondaCardContainer();
        if (card == nullptr) continue;
        places[card].push_back(fmt::format("slot {}", zone->getIndex()));
        // insert() returns false in second when the rank is already there, so a second 5 is
        // reported whatever its suit.
        if (!tableRanks.insert(card->getCode()).second)
            broken.push_back(fmt::format("two cards of rank {} on the table", card->getCode()));
    }
    int moving = 0;
    for (const ZMCardBean* card : s.deck) {
        if (places.count(card) != 0) continue;
        // Off the stock, the hands and the table: moving while its sprite is on stage,
        // captured once the sprite has been taken off.
        const engine::Node* sprite = card->getAnimatedSprite();
        if (sprite && sprite->getParent()) ++moving;
    }
    if (moving > 1) broken.push_back(fmt::format("{} cards moving at once", moving));
    for (const auto& [card, where] : places) {
        if (where.size() > 1)
            broken.push_back(fmt::format("{} is in {} places: {}", ZMPlaythrough::cardText(card), where.size(),
                                         fmt::join(where, ", ")));
    }
    if (s.deck.size() != 40) broken.push_back(fmt::format("the pack holds {} cards", s.deck.size()));

    for (std::size_t i = 0; i < s.players.size(); ++i) {
        ZMPlayerBean* seat = s.players[i];
        const auto& points = seat->getPoints();
        // A seat without awards sums to 0 and must show 0.
        const int sum = std::accumulate(points.begin(), points.end(), 0);
        if (seat->getScore() != sum)
            broken.push_back(fmt::format("seat {} shows {} for awards summing to {}", i, seat->getScore(), sum));
    }

    // While lastPlayedCard is set an answer window is open and the flags are not compared.
    // Otherwise one mover or none passes.
    if (s.lastPlayedCard == nullptr) {
        std::vector<std::string> movers;
        for (std::size_t i = 0; i < s.players.size(); ++i)
            if (s.players[i]->isMayMove()) movers.push_back(std::to_string(i));
        if (movers.size() > 1) broken.push_back(fmt::format("seats {} may all move", fmt::join(movers, ", ")));
    }
    return broken;
}

}  // namespace ronda::play_test
