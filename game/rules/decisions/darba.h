#pragma once

#include <optional>
#include <span>

namespace ronda::rules {

// A capture by `seat` with a card of `playedRank` is a darba when the seat before it has
// just laid a card of that rank. `lastLaidRanks` holds, per seat, the rank of the card the
// seat laid on its very last play without capturing; any capture clears every entry, so only
// the previous seat's last play can count.
bool isDarba(int seat, int playedRank, std::span<const std::optional<int>> lastLaidRanks);

}  // namespace ronda::rules
