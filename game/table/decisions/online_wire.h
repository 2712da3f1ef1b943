#pragma once
// The texts of the online messages as plain values: a card played ("0" or the time-out count,
// the suit digit, "_", the rank code) and the stock of a deal ("suit_rank;" per card, top card
// first). The peer is another program: every text is checked whole, and anything that is not
// exactly a well-formed message reads as nothing.

#include "rules/decisions/card.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ronda::online {

inline constexpr int kPackSize = 40;

// Whether `rank` is a rank code of the pack: 1-7, 10-12.
bool isRankCode(int rank);

struct Move {
    int count = 0;  // 0 for a play by touch, the time-out count for a play on time-out
    rules::Card card;
};

// A move's payload: one count digit, one suit digit 0-3, "_", a rank code in decimal.
std::optional<Move> parseMove(std::string_view payload);
std::string encodeMove(const Move& move);

// The stock's payload, top card first.
std::string encodeStock(const std::vector<rules::Card>& stock);
// A stock payload naming each of the 40 cards exactly once; anything else gives nothing.
std::optional<std::vector<rules::Card>> parseStock(std::string_view payload);

}  // namespace ronda::online
