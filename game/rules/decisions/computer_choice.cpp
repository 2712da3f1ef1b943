#include "rules/decisions/computer_choice.h"

#include <algorithm>

namespace ronda::rules {

namespace {
bool onTable(const Table& table, int rank) {
    return std::any_of(table.begin(), table.end(),
                                [rank](const auto& held) { return held && held->rank == rank; });
}
}  // namespace

std::optional<int> computerChoice(const ComputerView& view, const std::function<int()>& randomDraw) {
    const auto& hand = view.hand;
    if (hand.empty()) return std::nullopt;
    const bool answering = view.answerRank.has_value();

    if (!answering) {
        if (hand.size() == 1 || view.holdsTringa) return 0;
        if (hand.size() == 2 && hand[0].rank == hand[1].rank) return 0;
    }

    // In an answer window the rank to answer stands in for the previous seat's laid card.
    const std::optional<int> darbaRank = answering ? view.answerRank : view.previousLaid;
    std::optional<int> choice;
    for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
        if (darbaRank && hand[i].rank == *darbaRank) {
            choice = i;
            break;
        }
        if (!answering && onTable(view.table, hand[i].rank)) choice = i;
    }

    if (choice || answering) return choice;
    return randomDraw() % static_cast<int>(hand.size());
}

}  // namespace ronda::rules
