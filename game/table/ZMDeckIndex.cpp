/*
 * Looks a card of the rules up in the pack through a table of remembered positions, one slot for
 * each suit and rank. A remembered position counts only after the card standing there has been
 * checked again; a miss or a mismatch makes the whole table anew in one pass over the deck.
 * Callers therefore need not report changes to the pack.
 */
#include "table/ZMDeckIndex.h"

#include "base/ZMCardBean.h"
#include "rules/decisions/suit_index.h"

#include <string>

std::array<std::string_view, ZMDeckIndex::kSuits> ZMDeckIndex::sheetNames() {
    std::array<std::string_view, kSuits> names;
    for (int suit = 0; suit < kSuits; ++suit) names[suit] = ronda::rules::suitSheetName(suit);
    return names;
}

bool ZMDeckIndex::isCard(const ZMCardBean* candidate, int suit, int rank) const {
    // The sizes first, so that another sheet is told apart without reading its name.
    const std::string& name = candidate->getFileName();
    const std::string_view sheet = sheets_[suit];
    return candidate->getCode() == rank && name.size() == sheet.size() &&
           std::char_traits<char>::compare(name.data(), sheet.data(), sheet.size()) == 0;
}

ZMCardBean* ZMDeckIndex::find(const std::vector<ZMCardBean*>& deck, const ronda::rules::Card& card) {
    // A suit out of range names the first sheet, as everywhere else.
    const int suit = card.suit >= 0 && card.suit < kSuits ? card.suit : 0;
    if (card.rank >= 0 && card.rank < kRanks) {
        // Each suit takes 13 slots in a row: suit 2, rank 5 is slot 2 * 13 + 5 = 31.
        const int position = positions_[suit * kRanks + card.rank];
        // The deck may have shrunk since the table was made, so the position is checked against
        // its present size before it is used.
        if (position >= 0 && position < static_cast<int>(deck.size()) && isCard(deck[position], suit, card.rank))
            return deck[position];
    }
    return findAfresh(deck, suit, card.rank);
}

ZMCardBean* ZMDeckIndex::findAfresh(const std::vector<ZMCardBean*>& deck, int suit, int rank) {
    // Such a rank has no slot of its own and would land in another suit's slots or outside the
    // array, so the deck is searched directly and the table stays as it was.
    if (rank < 0 || rank >= kRanks) {
        for (ZMCardBean* candidate : deck)
            if (isCard(candidate, suit, rank)) return candidate;
        return nullptr;
    }
    rebuild(deck);
    const int position = positions_[suit * kRanks + rank];
    // A card the deck lacks keeps -1, so each further lookup of it rebuilds the table.
    return position >= 0 ? deck[position] : nullptr;
}

void ZMDeckIndex::rebuild(const std::vector<ZMCardBean*>& deck) {
    positions_ = filled(-1);
    for (int i = 0; i < static_cast<int>(deck.size()); ++i) {
        const std::string& sheet = deck[i]->getFileName();
        const int suit = ronda::rules::suitIndex(sheet);
        const int rank = deck[i]->getCode();
        // Comparing the sheet name both ways drops a card from a foreign sheet, whatever index
        // suitIndex gave it.
        if (ronda::rules::suitSheetName(suit) != sheet || rank < 0 || rank >= kRanks) continue;
        int& position = positions_[suit * kRanks + rank];
        if (position < 0) position = i;  // the first one, as a search from the front finds
    }
}
