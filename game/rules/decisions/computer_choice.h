#pragma once

#include <functional>
#include <optional>
#include <span>

#include "rules/decisions/card.h"

namespace ronda::rules {

struct ComputerView {
    std::span<const Card> hand;         // the computer seat's hand, in deal order
    bool holdsTringa = false;           // its hand was dealt three of a kind
    Table table{};                      // the table slots in slot order
    std::optional<int> previousLaid;    // rank the seat before it has just laid, if any
    std::optional<int> answerRank;      // rank of the open answer window, if one is open
};

// The index in the hand of the card a computer seat plays, by priority: the last card or the
// first of a tringa's cards; the first of a two-card pair; a darba on the previous seat's laid
// card; the last card of the hand that captures; else a random card, `randomDraw() % size`
// (non-negative, as the C library's rand() gives; called only when it is needed). In an open
// answer window it plays only a card of the window's rank, and nothing means it passes. An
// empty hand plays nothing.
//
// The choice from the view's parts, the table read where it lies, as a plain index (-1: it
// plays nothing). A small optional returned from out of line goes through a byte store and a
// wider load that the processor cannot forward, on every computer play.
int computerChoiceIndex(std::span<const Card> hand, bool holdsTringa, const Table& table,
                        std::optional<int> previousLaid, std::optional<int> answerRank,
                        const std::function<int()>& randomDraw);

inline std::optional<int> computerChoice(const ComputerView& view, const std::function<int()>& randomDraw) {
    const int index =
        computerChoiceIndex(view.hand, view.holdsTringa, view.table, view.previousLaid, view.answerRank, randomDraw);
    if (index < 0) return std::nullopt;
    return index;
}

}  // namespace ronda::rules
