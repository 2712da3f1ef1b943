#pragma once
// Online play straight between two running games over TCP, without a matchmaking service:
// one side listens for one opponent, the other connects to it. The listening side deals
// first (amFirst). On connecting each side sends its player id, name and picture; then the
// game's messages travel as frames (frame_codec.h), with a heartbeat each second. A peer that
// breaks the framing, sends too much or too fast, or falls silent is dropped, and a dropped
// or closed connection reaches the table as message 15 from the other side. The score report
// at the end of a match tells the peer that this side's match is over.

#include "host/online.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct DirectEndpoint {
    bool listen = false;
    std::string address;  // listen: the local address (loopback unless given); connect: the host
    int port = 0;         // listen: 0 picks a free port
};

// "listen:PORT", "listen:ADDRESS:PORT" or "connect:HOST:PORT"; nothing when malformed.
std::optional<DirectEndpoint> parseDirectEndpoint(std::string_view text);

struct LocalPlayer {
    std::string id, name, photo;
};

struct DirectTransportLimits {
    std::size_t maxHelloBytes = 1u << 20;  // id, name and a Base64 picture
    std::size_t maxMessageBytes = 4096;    // a whole stock is about 200 bytes
    int maxMessagesPerSecond = 50;         // a match sends a few
    double heartbeatSeconds = 1.0;
    double silenceSeconds = 5.0;  // a peer heard from less often is gone
    // A peer whose match is over may close before this side's match, a move or so behind,
    // is over too: its leaving is told only this much later (and changes nothing by then).
    double finishedGraceSeconds = 10.0;
};

class DirectTransport : public OnlineTransport {
public:
    // A listening side binds its port here, so that a port in use is an error at start-up.
    // `localPlayer` is asked on the thread that starts the search. Null, with `error` set,
    // when the endpoint cannot be used.
    static std::shared_ptr<DirectTransport> create(const DirectEndpoint& endpoint,
                                                   std::function<LocalPlayer()> localPlayer, std::string& error,
                                                   DirectTransportLimits limits = {});
    ~DirectTransport() override;

    // The port a listening side is bound to.
    int port() const;

    void initQuickGame() override;
    void gameAction(int code, int a, int b) override;
    void broadcast(int type, std::string_view text) override;
    bool searchUnreachable() const override;

    class Impl;

private:
    explicit DirectTransport(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
