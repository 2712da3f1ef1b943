#include "table/ZMDeckIndex.h"

#include "base/ZMCardBean.h"
#include "rules/decisions/suit_index.h"

#include <string_view>

ZMCardBean* ZMDeckIndex::find(const std::vector<ZMCardBean*>& deck, const ronda::rules::Card& card) {
    // A suit out of range names the first sheet, as everywhere else.
    const int suit = card.suit >= 0 && card.suit < kSuits ? card.suit : 0;
    const std::string_view sheet = ronda::rules::suitSheetName(suit);
    const auto isCard = [&](const ZMCardBean* candidate) {
        return candidate->getCode() == card.rank && candidate->getFileName() == sheet;
    };
    if (card.rank < 0 || card.rank >= kRanks) {
        for (ZMCardBean* candidate : deck)
            if (isCard(candidate)) return candidate;
        return nullptr;
    }
    const int& position = positions_[suit * kRanks + card.rank];
    const auto inDeck = [&] { return position >= 0 && position < static_cast<int>(deck.size()); };
    if (inDeck() && isCard(deck[position])) return deck[position];
    rebuild(deck);
    return inDeck() ? deck[position] : nullptr;
}

void ZMDeckIndex::rebuild(const std::vector<ZMCardBean*>& deck) {
    positions_ = filled(-1);
    for (int i = 0; i < static_cast<int>(deck.size()); ++i) {
        const std::string& sheet = deck[i]->getFileName();
        const int suit = ronda::rules::suitIndex(sheet);
        const int rank = deck[i]->getCode();
        if (ronda::rules::suitSheetName(suit) != sheet || rank < 0 || rank >= kRanks) continue;
        int& position = positions_[suit * kRanks + rank];
        if (position < 0) position = i;  // the first one, as a search from the front finds
    }
}
