#pragma once
// One instance of the online service: accepts players on a TCP address, speaks the framed
// protocol of host/service_wire.h with each, and keeps every shared fact in Redis
// (match_store.h) so that several instances behind one address serve one pool of players.
// Everything but the Redis threads (two for each shard) runs on the caller's io_context, on
// one thread.

#include "server/match_store.h"
#include "server/redis_worker.h"

#include "host/service_address.h"

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

class Session;

struct ServiceLimits {
    double framesPerSecond = 30;  // sustained rate per connection
    double frameBurst = 60;
    std::chrono::milliseconds idleTimeout{8000};    // no frame at all: the connection is dead
    std::chrono::milliseconds resumeGrace{3000};    // a cut player may come back within this
    std::chrono::milliseconds pullInterval{1000};   // inboxes are read at least this often
    std::chrono::milliseconds aliveFor{4000};       // an instance silent this long is gone
    std::chrono::milliseconds watchInterval{2000};  // how often a pair's other instance is checked
    std::size_t maxQueuedOutput = 1024 * 1024;      // a client that does not read is dropped
};

struct ServiceOptions {
    asio::ip::tcp::endpoint listen;
    // The Redis servers, in the order every instance lists them; the first holds the queue.
    std::vector<host::ServiceAddress> shards;
    std::string instance;
    bool verbose = false;
    ServiceLimits limits{};
};

class Service {
public:
    Service(asio::io_context& io, ServiceOptions options);
    ~Service();

    // Connects to every shard and starts listening; the error text, empty on success.
    std::string start();
    asio::ip::tcp::endpoint localEndpoint() const { return acceptor_.local_endpoint(); }
    // Tells every local pair that its opponent left, closes every connection, then stops the
    // io_context once the goodbyes are written (or after a short while).
    void stop();

    // For sessions.
    MatchStore& store() { return store_; }
    std::size_t shardOf(const std::string& matchId) const { return store_.shardOf(matchId); }
    const ServiceLimits& limits() const { return options_.limits; }
    asio::io_context& io() { return io_; }
    void log(const std::string& line) const;
    void warn(const std::string& line) const;
    void bind(const std::string& token, const std::shared_ptr<Session>& session);
    void unbind(const std::string& token, const Session* session);
    void forget(const Session* session);
    // A new inbox entry for the session bound to `token` here, if any (Session::wake).
    void wake(const std::string& token, const std::string& matchId, const std::string& previousId,
              const std::string& id, const std::vector<std::string>& fields);
    bool stopping() const { return stopping_; }

private:
    void accept();
    // A shard stopped answering: the sessions whose state lives there are ended.
    void onStoreLost(std::size_t shard);
    void pullAll();
    void scheduleHousekeeping();
    void subscribe(std::size_t shard);
    std::string where(std::size_t shard) const;

    struct Subscriber {
        std::thread thread;
        std::atomic<int> fd{-1};
    };

    asio::io_context& io_;
    ServiceOptions options_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer pullTimer_;
    std::chrono::steady_clock::time_point lastBeat_{};
    std::vector<std::unique_ptr<RedisWorker>> redis_;
    MatchStore store_;
    std::unordered_map<const Session*, std::shared_ptr<Session>> sessions_;
    std::unordered_map<std::string, std::weak_ptr<Session>> byToken_;
    std::vector<std::unique_ptr<Subscriber>> subscribers_;
    std::atomic<bool> subscriberStop_{false};
    bool stopping_ = false;
};

}  // namespace server
