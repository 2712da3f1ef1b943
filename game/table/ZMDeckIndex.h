#pragma once
// Finds the pack's card for a card of the rules without searching the pack each time: it
// remembers where each card stood when it last looked, and trusts that place only while the
// card found there is still the one asked for. The pack may be rebuilt or reordered at any
// time; the index then looks again.

#include "rules/decisions/card.h"

#include <array>
#include <string_view>
#include <vector>

class ZMCardBean;

class ZMDeckIndex {
public:
    // The first card of `deck` of the card's suit sheet and rank; null when the deck has none.
    ZMCardBean* find(const std::vector<ZMCardBean*>& deck, const ronda::rules::Card& card);

private:
    static constexpr int kSuits = 4;
    static constexpr int kRanks = 13;  // ranks 1 to 12, and 0 for nothing

    static std::array<std::string_view, kSuits> sheetNames();
    // `candidate` is the card of `suit` and `rank`.
    bool isCard(const ZMCardBean* candidate, int suit, int rank) const;
    // The lookup when the remembered place does not hold the card: the index is made again.
    ZMCardBean* findAfresh(const std::vector<ZMCardBean*>& deck, int suit, int rank);
    void rebuild(const std::vector<ZMCardBean*>& deck);

    // The sheet names by suit, read once rather than at every lookup.
    std::array<std::string_view, kSuits> sheets_ = sheetNames();
    // Positions in the deck by suit and rank; -1 where no card was seen.
    std::array<int, kSuits * kRanks> positions_ = filled(-1);

    static constexpr std::array<int, kSuits * kRanks> filled(int value) {
        std::array<int, kSuits * kRanks> all{};
        all.fill(value);
        return all;
    }
};
