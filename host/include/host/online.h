#pragma once
// The online transport as the game calls it: matchmaking, game actions and messages to the
// peer. A transport implements OnlineTransport and the program installs one at start-up; with
// none installed, online play is not set up and each call is only logged and recorded
// (call_record.h).
//
// A transport reports back through the installed native callbacks (native_callbacks.h):
// initGamePlay when an opponent is found and onChatReceived for each message of the peer,
// both called on the transport's own thread, as a device host does. A message is never handed
// back to the side that sent it.

#include <memory>
#include <string_view>

namespace host {

class OnlineTransport {
public:
    virtual ~OnlineTransport() = default;
    // Starts looking for an online opponent.
    virtual void initQuickGame() = 0;
    // An online game action: code 0 abandons the search, 1 leaves the match, 10 reports the
    // final scores `a` and `b` of seats 0 and 1.
    virtual void gameAction(int code, int a, int b) = 0;
    // Sends a message of `type` with its payload text to the peer.
    virtual void broadcast(int type, std::string_view text) = 0;
    // Whether the search cannot reach the other side right now (the game it joins, or the
    // service) while it goes on trying: the connection screen says so. Any thread.
    virtual bool searchUnreachable() const { return false; }
};

// Installs the transport the calls below go to (null: none) and returns the one it replaces.
std::shared_ptr<OnlineTransport> installOnlineTransport(std::shared_ptr<OnlineTransport> transport);
// Whether a transport is installed, that is whether online play is set up.
bool onlineTransportInstalled();

void initQuickGame();
void gameAction(int code, int a, int b);
void broadcast(int type, std::string_view text);
// The installed transport's searchUnreachable(); false with none.
bool onlineSearchUnreachable();

}  // namespace host
