#include "server/service.h"

#include "server/session.h"
#include "server/wake_message.h"

#include <hiredis/hiredis.h>

#include <iostream>
#include <sys/socket.h>

namespace server {

namespace {

std::vector<RedisWorker*> pointers(const std::vector<std::unique_ptr<RedisWorker>>& workers) {
    std::vector<RedisWorker*> all;
    for (const auto& worker : workers) all.push_back(worker.get());
    return all;
}

}  // namespace

Service::Service(asio::io_context& io, ServiceOptions options)
    : io_(io), options_(std::move(options)), acceptor_(io), pullTimer_(io),
      redis_([this] {
          std::vector<std::unique_ptr<RedisWorker>> workers;
          for (std::size_t i = 0; i < options_.shards.size(); ++i)
              workers.push_back(std::make_unique<RedisWorker>(
                  options_.shards[i].host, options_.shards[i].port,
                  [this](std::function<void()> task) { asio::post(io_, std::move(task)); }, [this, i] { onStoreLost(i); }));
          return workers;
      }()),
      store_(pointers(redis_), options_.instance) {}

Service::~Service() {
    subscriberStop_ = true;
    for (auto& subscriber : subscribers_)
        if (const int fd = subscriber->fd.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
    for (auto& subscriber : subscribers_)
        if (subscriber->thread.joinable()) subscriber->thread.join();
    for (auto& worker : redis_) worker->stop();
}

std::string Service::where(std::size_t shard) const {
    return options_.shards[shard].host + ":" + std::to_string(options_.shards[shard].port);
}

void Service::log(const std::string& line) const {
    if (options_.verbose) std::clog << "ronda-server " << options_.instance << ": " << line << std::endl;
}

void Service::warn(const std::string& line) const {
    std::cerr << "ronda-server " << options_.instance << ": " << line << std::endl;
}

std::string Service::start() {
    if (options_.shards.empty()) return "no Redis given";
    for (std::size_t i = 0; i < redis_.size(); ++i)
        if (auto error = redis_[i]->connectNow(); !error.empty()) return "cannot reach Redis at " + where(i) + ": " + error;
    if (auto problem = store_.checkLayout(); !problem.empty()) return problem;
    asio::error_code error;
    acceptor_.open(options_.listen.protocol(), error);
    if (!error) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor_.bind(options_.listen, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) return "cannot listen on " + options_.listen.address().to_string() + ":" + std::to_string(options_.listen.port()) + ": " + error.message();
    store_.heartbeat(static_cast<int>(options_.limits.aliveFor.count()));
    for (auto& worker : redis_) worker->start();
    for (std::size_t i = 0; i < redis_.size(); ++i) subscribers_.push_back(std::make_unique<Subscriber>());
    for (std::size_t i = 0; i < redis_.size(); ++i) subscribers_[i]->thread = std::thread([this, i] { subscribe(i); });
    accept();
    scheduleHousekeeping();
    return {};
}

void Service::accept() {
    acceptor_.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
        if (stopping_) return;
        if (!error) {
            auto session = std::make_shared<Session>(*this, std::move(socket));
            sessions_.emplace(session.get(), session);
            session->start();
        }
        accept();
    });
}

void Service::bind(const std::string& token, const std::shared_ptr<Session>& session) {
    auto& slot = byToken_[token];
    if (auto previous = slot.lock(); previous && previous != session) previous->supersede();
    slot = session;
}

void Service::unbind(const std::string& token, const Session* session) {
    const auto found = byToken_.find(token);
    if (found != byToken_.end() && found->second.lock().get() == session) byToken_.erase(found);
}

void Service::wake(const std::string& token, const std::string& matchId, const std::string& previousId,
                   const std::string& id, const std::vector<std::string>& fields) {
    const auto found = byToken_.find(token);
    if (found == byToken_.end()) return;
    if (auto session = found->second.lock()) session->wake(matchId, previousId, id, fields);
}

void Service::forget(const Session* session) {
    const auto found = sessions_.find(session);
    if (found == sessions_.end()) return;
    // Released on a later pass: the session may be running one of its own handlers.
    asio::post(io_, [keep = found->second] {});
    sessions_.erase(found);
}

// Every pull interval, renew this instance's heartbeat. Every tenth of it, read the inboxes
// that went unread for a pull interval (a wake-up lost while the subscription reconnected is
// made up for) and check the other instance of the local pairs not checked for a watch
// interval. Each session keeps its own phase, so that the reads and checks of thousands of
// sessions reach Redis spread over the interval rather than all in one moment.
void Service::scheduleHousekeeping() {
    pullTimer_.expires_after(options_.limits.pullInterval / 10);
    pullTimer_.async_wait([this](const asio::error_code& error) {
        if (error || stopping_) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastBeat_ >= options_.limits.pullInterval) {
            lastBeat_ = now;
            store_.heartbeat(static_cast<int>(options_.limits.aliveFor.count()));
        }
        for (const auto& [token, weak] : byToken_)
            if (auto session = weak.lock()) {
                session->pullIfQuiet(options_.limits.pullInterval);
                session->watchIfDue(options_.limits.watchInterval);
            }
        scheduleHousekeeping();
    });
}

void Service::pullAll() {
    for (const auto& [token, weak] : byToken_)
        if (auto session = weak.lock()) session->pull();
}

// Shard 0 holds every session and the queue: losing it ends every session here. Another
// shard holds only its pairs: the sessions of those pairs end, the others go on.
void Service::onStoreLost(std::size_t shard) {
    if (stopping_) return;
    warn("lost the connection to Redis at " + where(shard) +
         (shard == 0 ? "; ending the matches of this instance" : "; ending the matches kept there"));
    std::vector<std::shared_ptr<Session>> all;
    for (const auto& [key, session] : sessions_) all.push_back(session);
    for (const auto& session : all)
        if (session->handshaken() && (shard == 0 || session->dependsOn(shard))) session->shutDown("store unavailable", false);
}

void Service::stop() {
    if (stopping_) return;
    stopping_ = true;
    asio::error_code ignored;
    acceptor_.close(ignored);
    pullTimer_.cancel();
    std::vector<std::shared_ptr<Session>> all;
    for (const auto& [key, session] : sessions_) all.push_back(session);
    for (const auto& session : all) session->shutDown("service stopping", true);
    // Give the goodbyes and the store's last updates a moment to go out.
    auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(300));
    timer->async_wait([this, timer](const asio::error_code&) { io_.stop(); });
}

// Wake-ups: the instance's channel names the sessions whose inbox grew. It runs on its own
// connection, which blocks in the subscription.
void Service::subscribe(std::size_t shard) {
    bool connectedBefore = false;
    auto& fd = subscribers_[shard]->fd;
    while (!subscriberStop_) {
        const timeval timeout{2, 0};
        const auto& address = options_.shards[shard];
        redisContext* context = redisConnectWithTimeout(address.host.c_str(), address.port, timeout);
        if (context && !context->err) {
            redisSetTimeout(context, timeval{0, 0});  // blocks in the subscription for as long as it lasts
            fd = context->fd;
            auto* reply = static_cast<redisReply*>(redisCommand(context, "SUBSCRIBE %s", MatchStore::wakeChannel(options_.instance).c_str()));
            if (reply) {
                freeReplyObject(reply);
                if (connectedBefore) asio::post(io_, [this] { pullAll(); });
                connectedBefore = true;
                void* raw = nullptr;
                while (!subscriberStop_ && redisGetReply(context, &raw) == REDIS_OK) {
                    auto* message = static_cast<redisReply*>(raw);
                    if (message->type == REDIS_REPLY_ARRAY && message->elements == 3 && message->element[2]->type == REDIS_REPLY_STRING) {
                        auto items = unpackWake({message->element[2]->str, message->element[2]->len});
                        if (items.size() >= 4)
                            asio::post(io_, [this, items = std::move(items)] {
                                wake(items[0], items[1], items[2], items[3], {items.begin() + 4, items.end()});
                            });
                    }
                    freeReplyObject(message);
                }
                if (!subscriberStop_) asio::post(io_, [this, shard] { onStoreLost(shard); });
            }
            fd = -1;
        }
        if (context) redisFree(context);
        for (int i = 0; i < 4 && !subscriberStop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace server
