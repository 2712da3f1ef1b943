#pragma once

#include <vector>

#include "rules/decisions/card.h"

namespace ronda::rules {

// The four opening table cards and the stock left after them.
struct OpeningDeal {
    Table table{};
    std::vector<Card> stock;
};

// Lays the four opening cards from the top of `stock` into the first four slots of the
// shuffled `order`, each of a rank not yet on the table: a card whose rank is already there
// is passed over and stays in the stock, in its place. The 40-card pack always has enough
// ranks; a stock that runs out of new ranks lays fewer cards rather than reading past its end.
OpeningDeal layOpeningCards(std::vector<Card> stock, const SlotOrder& order);
// The same, taking the cards out of `stock` in place and giving the table.
Table takeOpeningCards(std::vector<Card>& stock, const SlotOrder& order);

}  // namespace ronda::rules
