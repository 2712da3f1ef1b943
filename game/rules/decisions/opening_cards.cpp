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
    for (int i = 0; i < kOpeningCards; ++i) {
        auto candidate = std::find_if(stock.begin(), stock.end(),
                                      [&](const Card& card) { return !rankOnTable(deal.table, card.rank); });
        if (candidate == stock.end()) break;
        deal.table[order[i]] = *candidate;
        stock.erase(candidate);
    }
    deal.stock = std::move(stock);
    return deal;
}

}  // namespace ronda::rules
