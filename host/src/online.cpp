/*
 * Forwards the game's online calls to whichever transport is installed. The three game calls are
 * recorded first, so the record is made even when no transport is there and the call then does
 * nothing.
 */
#include "host/online.h"

#include "host/call_record.h"

#include <mutex>
#include <string>

namespace host {

namespace {

std::mutex transportMutex;
std::shared_ptr<OnlineTransport> installedTransport;

std::shared_ptr<OnlineTransport> currentTransport() {
    // The returned copy keeps the transport alive through the caller's call even if another is
    // installed meanwhile, and the lock is released before that call starts.
    std::lock_guard lock(transportMutex);
    return installedTransport;
}

}  // namespace

std::shared_ptr<OnlineTransport> installOnlineTransport(std::shared_ptr<OnlineTransport> transport) {
    std::lock_guard lock(transportMutex);
    // The swap leaves the previous transport in the parameter, so it goes back to the caller
    // instead of being destroyed under the lock.
    installedTransport.swap(transport);
    return transport;
}

bool onlineTransportInstalled() { return currentTransport() != nullptr; }

void initQuickGame() {
    recordHostCall({"initQuickGame", {}});
    if (auto transport = currentTransport()) transport->initQuickGame();
}

void gameAction(int code, int a, int b) {
    recordHostCall({"gameAction", {std::to_string(code), std::to_string(a), std::to_string(b)}});
    if (auto transport = currentTransport()) transport->gameAction(code, a, b);
}

void broadcast(int type, std::string_view text) {
    recordHostCall({"broadcast", {std::to_string(type), std::string(text)}});
    if (auto transport = currentTransport()) transport->broadcast(type, text);
}

bool onlineSearchUnreachable() {
    const auto transport = currentTransport();
    return transport && transport->searchUnreachable();
}

}  // namespace host
