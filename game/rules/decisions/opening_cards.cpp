/*
 * Moves cards from the front of the stock to the table, skipping ranks already laid.
 */
#include "rules/decisions/opening_cards.h"

#include <algorithm>

namespace ronda::rules {

namespace {
constexpr int kOpeningCards = 4;

bool rankOnTable(const Table& table, int rank) {
    return std::any_of(table.begin(), table.end(),
                       [rank](const auto& held) { return held && held->rank == rank; });
}
}  // namespace

OpeningDeal layOpeningCards(std::vector<Card> stock, const SlotOrder& order) {
    OpeningDeal deal;
    // The cards must leave the stock before it is moved into the result; swapped, these steps
    // would search a moved-from vector.
    deal.table = takeOpeningCards(stock, order);
    deal.stock = std::move(stock);
    return deal;
}

Table takeOpeningCards(std::vector<Card>& stock, const SlotOrder& order) {
    Table table{};
    for (int i = 0; i < kOpeningCards; ++i) {
        // The search restarts at the front for each slot. Stock ranks 5, 5, 7, 2, 1 lay 5, 7, 2, 1
        // and leave the second 5.
        auto candidate = std::find_if(stock.begin(), stock.end(),
                                      [&](const Card& card) { return !rankOnTable(table, card.rank); });
        if (candidate == stock.end()) break;
        table[order[i]] = *candidate;
        stock.erase(candidate);
    }
    return table;
}

}  // namespace ronda::rules
