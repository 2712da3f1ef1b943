#include "server/service.h"

#include "server/session.h"
#include "server/wake_message.h"

#include <hiredis/hiredis.h>

#include <iostream>
#include <sys/socket.h>

namespace server {

Service::Service(asio::io_context& io, ServiceOptions options)
    : io_(io), options_(std::move(options)), acceptor_(io), pullTimer_(io),
      redis_(options_.redisHost, options_.redisPort, [this](std::function<void()> task) { asio::post(io_, std::move(task)); },
             [this] { onStoreLost(); }),
      store_(redis_, options_.instance) {}

Service::~Service() {
    subscriberStop_ = true;
    if (const int fd = subscriberFd_.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
    if (subscriber_.joinable()) subscriber_.join();
    redis_.stop();
}

void Service::log(const std::string& line) const {
    if (options_.verbose) std::clog << "ronda-server " << options_.instance << ": " << line << std::endl;
}

void Service::warn(const std::string& line) const {
    std::cerr << "ronda-server " << options_.instance << ": " << line << std::endl;
}

std::string Service::start() {
    if (auto error = redis_.connectNow(); !error.empty()) return "cannot reach Redis at " + options_.redisHost + ":" + std::to_string(options_.redisPort) + ": " + error;
    asio::error_code error;
    acceptor_.open(options_.listen.protocol(), error);
    if (!error) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor_.bind(options_.listen, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) return "cannot listen on " + options_.listen.address().to_string() + ":" + std::to_string(options_.listen.port()) + ": " + error.message();
    store_.heartbeat(static_cast<int>(options_.limits.aliveFor.count()));
    redis_.start();
    subscriber_ = std::thread([this] { subscribe(); });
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

void Service::wake(const std::string& token, const std::string& previousId, const std::string& id,
                   const std::vector<std::string>& fields) {
    const auto found = byToken_.find(token);
    if (found == byToken_.end()) return;
    if (auto session = found->second.lock()) session->wake(previousId, id, fields);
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

void Service::onStoreLost() {
    if (stopping_) return;
    warn("lost the connection to Redis; ending the matches of this instance");
    std::vector<std::shared_ptr<Session>> all;
    for (const auto& [key, session] : sessions_) all.push_back(session);
    for (const auto& session : all)
        if (session->handshaken()) session->shutDown("store unavailable", false);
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
void Service::subscribe() {
    bool connectedBefore = false;
    while (!subscriberStop_) {
        const timeval timeout{2, 0};
        redisContext* context = redisConnectWithTimeout(options_.redisHost.c_str(), options_.redisPort, timeout);
        if (context && !context->err) {
            redisSetTimeout(context, timeval{0, 0});  // blocks in the subscription for as long as it lasts
            subscriberFd_ = context->fd;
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
                        if (items.size() >= 3)
                            asio::post(io_, [this, items = std::move(items)] {
                                wake(items[0], items[1], items[2], {items.begin() + 3, items.end()});
                            });
                    }
                    freeReplyObject(message);
                }
                if (!subscriberStop_) asio::post(io_, [this] { onStoreLost(); });
            }
            subscriberFd_ = -1;
        }
        if (context) redisFree(context);
        for (int i = 0; i < 4 && !subscriberStop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace server
