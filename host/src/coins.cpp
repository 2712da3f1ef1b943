/*
 * Remembers the last coin balance the game reported, as the text it came in, behind a mutex.
 */
#include "host/coins.h"

#include "engine/log.h"

#include <mutex>

namespace host {
namespace {

std::mutex coinsMutex;
// Empty until the first report, which tells "none yet" from a reported empty text.
std::optional<std::string> lastCoins;

}  // namespace

void updatePlayerCoins(std::string_view text) {
    engine::log::info("host: coin balance {}", text);
    std::lock_guard lock(coinsMutex);
    lastCoins = std::string(text);
}

std::optional<std::string> lastReportedCoins() {
    std::lock_guard lock(coinsMutex);
    return lastCoins;
}

void forgetReportedCoins() {
    std::lock_guard lock(coinsMutex);
    lastCoins.reset();
}

}  // namespace host
