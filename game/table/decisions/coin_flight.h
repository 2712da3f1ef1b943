#pragma once

#include "engine/types.h"

namespace ronda::modes {

inline constexpr int kFlyingCoins = 20;

// One of the coins that fly to the balance icon after a gain.
struct CoinFlight {
    engine::Vec2 start;
    float delay = 0;     // seconds before it leaves
    float duration = 0;  // seconds of its flight: 0 or 1
};

// Coin `k` (0-19) of a flight over a `visible` screen, for an icon of `iconSize` as drawn (its
// scale applied). The coins stand in rows of four going up from one row above the middle,
// each row starting at the middle; `draw` is a rand() value picking the flight time.
CoinFlight coinFlight(int k, engine::Size iconSize, engine::Size visible, int draw);

}  // namespace ronda::modes
