#pragma once
// The online transport that speaks to our own matchmaking and relay service (ronda-server)
// over TCP. It runs on its own thread and calls back from there, as a device host does.
//
// It keeps one session with the service for as long as the game runs: after a short network
// cut it connects again and resumes the session, resending the messages the service had not
// acknowledged and receiving the ones it missed, each exactly once. When the service cannot
// be reached again in time during a match, or ends the session, the game receives message 15
// (the opponent left) so that a match never hangs.

#include "host/online.h"
#include "host/service_address.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace host {

struct ServicePlayer {
    std::string id;
    std::string name;
    std::string photo;  // Base64 image data, or "NULL"
};

struct ServiceTransportOptions {
    ServiceAddress address;
    // The local player as the service shows it to the opponent; asked when a session starts.
    std::function<ServicePlayer()> localPlayer;
    // Where pairings and messages go; by default the installed native callbacks
    // (initGamePlay, and onChatReceived with the payload under "params").
    std::function<void(const std::string& opponentId, const std::string& name, const std::string& photo, bool amFirst)>
        onPaired;
    std::function<void(int type, const std::string& payload)> onMessage;
    // How long a cut may last before a match is given up.
    std::chrono::milliseconds reconnectFor{8000};
    std::chrono::milliseconds pingInterval{2000};
    // Nothing heard for this long: the connection is taken as dead.
    std::chrono::milliseconds silenceLimit{6000};
    bool verbose = false;
};

std::shared_ptr<OnlineTransport> makeServiceTransport(ServiceTransportOptions options);

// Whether the service answers a connection at `address` within `timeout`: what the game's
// connectivity check can ask when it plays through the service.
bool serviceReachable(const ServiceAddress& address, std::chrono::milliseconds timeout);

}  // namespace host
