#include "table/decisions/coin_flight.h"

namespace ronda::modes {

namespace {
constexpr int kCoinsPerRow = 4;
constexpr float kRowStep = 0.6f;
constexpr float kColumnStep = 0.8f;
}  // namespace

CoinFlight coinFlight(int k, engine::Size iconSize, engine::Size visible, int draw) {
    const int row = k / kCoinsPerRow;
    const int column = k % kCoinsPerRow;
    CoinFlight flight;
    flight.start = {visible.width * 0.5f + static_cast<float>(column) * iconSize.width * kColumnStep,
                    visible.height * 0.5f + static_cast<float>(row + 1) * iconSize.height * kRowStep};
    // The first ten leave a tenth of a second apart, the rest twice as fast.
    flight.delay = k < 10 ? static_cast<float>(k) / 10 : static_cast<float>(k) / 20;
    flight.duration = static_cast<float>((draw % 10 + 5) / 10);
    return flight;
}

}  // namespace ronda::modes
