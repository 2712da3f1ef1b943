#pragma once
// One player's connection to this instance. It checks every frame against the protocol and
// the caps before anything reaches Redis, hands the pair's messages to the store, and delivers
// the entries of its inbox stream in order. A client that breaks a rule is told why in a Close
// frame and dropped; its opponent is told it left.

#include "host/service_wire.h"

#include <asio.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace server {

class Service;
struct RedisValue;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(Service& service, asio::ip::tcp::socket socket);

    void start();
    // Reads the inbox (a wake-up from Redis or the periodic read).
    void pull();
    // A wake-up that carries the new entry `id` of the inbox in `matchId` and the id before it.
    void wake(const std::string& matchId, const std::string& previousId, const std::string& id,
              const std::vector<std::string>& fields);
    // The periodic read: only an inbox not read within `interval`.
    void pullIfQuiet(std::chrono::milliseconds interval);
    // A paired session not checked within `interval` asks the store whether the opponent's
    // instance is still alive.
    void watchIfDue(std::chrono::milliseconds interval);
    // The service stops or lost its store: a paired player is told its opponent left, then
    // the connection closes with `reason`.
    void shutDown(const std::string& reason, bool tellStoreTheMatchEnded);
    bool handshaken() const { return !token_.empty(); }
    // Whether the session's match (paired, or being paired) is kept on that shard.
    bool dependsOn(std::size_t shard) const;
    // Another connection resumed this session here: this one goes without ending anything.
    void supersede();

private:
    enum class State { Handshake, Idle, Waiting, Paired, Closed };

    void read();
    void pump();
    void handle(const host::wire::Frame& frame);
    void hello(const host::wire::Frame& frame);
    void resume(const host::wire::Frame& frame);
    void quick();
    void action(const host::wire::Frame& frame);
    void send(const host::wire::Frame& frame);
    void findMatch();
    void deliver(const RedisValue& entries);
    void deliverEntry(const std::string& id, const std::vector<std::string>& fields);
    bool withinRate();
    void write(host::wire::Frame frame);
    void writeNext();
    // The client broke a rule: it is told `reason` and dropped, its match ended.
    void refuse(const std::string& reason);
    // The connection ended without a goodbye.
    void dropped();
    void closeSocket();
    void sayGoodbye(const std::string& reason);
    void armIdleTimer();
    std::string who() const;

    Service& service_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer idleTimer_;
    asio::steady_timer graceTimer_;
    host::wire::FrameReader reader_;
    std::array<char, 16 * 1024> buffer_{};
    std::deque<host::wire::Frame> pending_;
    bool awaiting_ = false;  // a frame's store reply must arrive before the next frame runs
    std::deque<std::string> output_;
    std::vector<asio::const_buffer> sending_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool closeAfterWrite_ = false;
    State state_ = State::Handshake;
    std::string token_;
    std::string generation_ = "1";
    std::string playerId_;
    std::string name_;   // the player's name and picture, as the opponent is shown them
    std::string photo_;
    std::string matchId_;  // the match whose inbox this session reads
    unsigned search_ = 0;  // counts searches, so that a late answer to an earlier one is ignored
    bool dealer_ = false;
    std::string cursor_ = "0-0";
    bool pulling_ = false;
    bool pullAgain_ = false;
    std::chrono::steady_clock::time_point lastPull_{};
    std::chrono::steady_clock::time_point lastWatch_{};
    double tokens_;
    std::chrono::steady_clock::time_point lastRefill_;
};

}  // namespace server
