#pragma once
// The desktop host's settings: what a device would know about itself, given here by the
// application (command-line flags) or by tests.

#include "host/service_address.h"

#include <optional>
#include <string>

namespace host {

struct Settings {
    // Forces the answer of isConnected() (an --offline flag, tests); unset asks the system.
    std::optional<bool> connected{};
    // The service the game plays online through: unless forced, isConnected() answers whether
    // it takes a connection, since that is what online play needs.
    std::optional<ServiceAddress> onlineService{};
    // Forces the answer of isDebugMode(); unset follows the build.
    std::optional<bool> debugMode{};
    // The name of the remote key that holds the ads network; empty lets the game use its own.
    std::string adsNetworkKey{};
};

void setSettings(Settings settings);
Settings settings();

// True for a debug build of the game (NDEBUG not defined) unless the settings say otherwise.
bool isDebugMode();
std::string getAdsNetworkKey();

}  // namespace host
