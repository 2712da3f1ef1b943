/*
 * Runs the client side of an online game session over one TCP connection, on a thread of its own.
 * Public calls post their work to io_, so the session state is touched by that thread alone and
 * needs no mutex; the atomic unreachable_ is the exception. A connection goes through connect,
 * connected and a Welcome frame, after which frames flow through read, handle and write. When it
 * breaks, failed decides between retrying, giving up the match and going idle, and a later
 * connection resumes the session by its token.
 */
#include "host/service_transport.h"

#include "host/native_callbacks.h"
#include "host/service_wire.h"

#include "engine/log.h"

#include <asio.hpp>

#include <atomic>
#include <deque>
#include <thread>

namespace host {
namespace {

using wire::Frame;
using wire::Op;

// A delivery id "milliseconds-sequence" as a pair, to recognise one already received.
std::pair<long long, long long> deliveryOrder(const std::string& id) {
    // Both halves are compared as numbers: "9-0" comes before "10-0", which a plain string
    // comparison would reverse. An id without a dash, or a half that is not a number, counts as 0.
    const auto dash = id.find('-');
    if (dash == std::string::npos) return {0, 0};
    return {wire::number(id.substr(0, dash)).value_or(0), wire::number(id.substr(dash + 1)).value_or(0)};
}

class ServiceTransport : public OnlineTransport {
public:
    explicit ServiceTransport(ServiceTransportOptions options)
        : options_(std::move(options)), socket_(io_), resolver_(io_), pingTimer_(io_), retryTimer_(io_),
          work_(asio::make_work_guard(io_)) {
        // The default handlers fetch the native callbacks at each event, so callbacks installed
        // after this constructor still take effect.
        if (!options_.onPaired)
            options_.onPaired = [](const std::string& id, const std::string& name, const std::string& photo, bool first) {
                if (auto callback = nativeCallbacks().initGamePlay) callback(id, name, photo, first);
            };
        if (!options_.onMessage)
            options_.onMessage = [](int type, const std::string& payload) {
                if (auto callback = nativeCallbacks().onChatReceived) callback(type, "", {{"params", payload}});
            };
        // Started last, when the other members are built. The work guard keeps run() from
        // returning while there is nothing to do.
        thread_ = std::thread([this] { io_.run(); });
    }

    ~ServiceTransport() override {
        // The shutdown runs on the io thread, in step with the other handlers. Cancelling ends the
        // pending operations and dropping the guard lets run() return; the join then ensures that
        // no handler uses the members after they are destroyed.
        asio::post(io_, [this] {
            stopping_ = true;
            resolver_.cancel();
            closeSocket();
            pingTimer_.cancel();
            retryTimer_.cancel();
            work_.reset();
        });
        thread_.join();
    }

    void initQuickGame() override {
        asio::post(io_, [this] {
            searching_ = true;
            paired_ = false;
            matchId_.clear();
            unacked_.clear();
            // Without a handshake the request is not queued: searching_ stays set, and the Welcome
            // handler sends Quick. connect() does nothing if an attempt is already under way.
            if (handshaken_) return write({Op::Quick, {}});
            connect();
        });
    }

    void gameAction(int code, int a, int b) override {
        asio::post(io_, [this, code, a, b] {
            // With searching_ cleared, a late Paired is ignored and, outside a match, failed()
            // stops retrying.
            if (code == 0) {
                searching_ = false;
                unreachable_ = false;
            }
            if (code == 1 || code == 10) paired_ = false;
            // Unlike a broadcast, an action is not kept for later: without a handshake it is
            // dropped.
            if (handshaken_) write({Op::Action, {std::to_string(code), std::to_string(a), std::to_string(b)}});
        });
    }

    void broadcast(int type, std::string_view text) override {
        asio::post(io_, [this, type, text = std::string(text)] {
            if (!paired_) return;
            // sequence_ is not reset between matches or connections, so numbers keep rising and an
            // Ack cannot be mistaken for one of an earlier match.
            Frame frame{Op::Send, {matchId_, std::to_string(++sequence_), std::to_string(type), text}};
            // Stored before any write, so a message sent during a cut waits here and goes out
            // after the next Welcome.
            unacked_.push_back(frame);
            if (handshaken_) write(std::move(frame));
        });
    }

    bool searchUnreachable() const override { return unreachable_; }

private:
    void log(const std::string& line) const {
        if (options_.verbose) engine::log::info("service: {}", line);
    }

    void connect() {
        // A retry timer and a new search can both ask for a connection; these tests keep it to one
        // attempt on one socket.
        if (stopping_ || connecting_ || socket_.is_open()) return;
        connecting_ = true;
        resolver_.async_resolve(options_.address.host, std::to_string(options_.address.port),
                                [this](const asio::error_code& error, asio::ip::tcp::resolver::results_type results) {
                                    if (error) return failed("cannot resolve " + options_.address.host + ": " + error.message());
                                    asio::async_connect(socket_, results, [this](const asio::error_code& error, const auto&) {
                                        if (error) return failed("cannot connect: " + error.message());
                                        connected();
                                    });
                                });
    }

    void connected() {
        connecting_ = false;
        asio::error_code ignored;
        socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
        // Nothing of the old connection may leak into this one: half a received frame or leftover
        // output would corrupt the new stream, and a stale writing_ would keep write() from
        // starting.
        reader_ = wire::FrameReader(wire::kMaxFrameBytes);
        lastHeard_ = std::chrono::steady_clock::now();
        output_.clear();
        writing_ = false;
        // No token means a new session, opened with Hello. Otherwise Resume names the session and
        // the last delivery seen.
        if (token_.empty()) {
            ServicePlayer me = options_.localPlayer ? options_.localPlayer() : ServicePlayer{};
            if (me.id.empty()) me.id = "player";
            if (me.name.size() > wire::kMaxNameBytes) me.name.resize(wire::kMaxNameBytes);
            // An oversized photo is replaced whole, whereas a long name is cut to the limit.
            if (me.photo.size() > wire::kMaxPhotoBytes) me.photo = "NULL";
            write({Op::Hello, {std::string(wire::kMagic), std::to_string(wire::kVersion), me.id, me.name, me.photo}});
        } else {
            write({Op::Resume, {std::string(wire::kMagic), std::to_string(wire::kVersion), token_, lastDelivery_}});
        }
        // Both re-arm themselves from here on, until the socket closes or an error ends them.
        read();
        ping();
    }

    // The connection could not be made or broke without a goodbye.
    void failed(const std::string& why) {
        connecting_ = false;
        handshaken_ = false;
        closeSocket();
        if (stopping_) return;
        log(why);
        const auto now = std::chrono::steady_clock::now();
        // Set by the first failure and kept through the retries, so the limit below counts from
        // the start of the cut and not from the latest attempt.
        if (!cutSince_) cutSince_ = now;
        if (paired_ && now - *cutSince_ > options_.reconnectFor) {
            // The match cannot go on: the game hears that the opponent left.
            log("giving up the match after " + std::to_string(options_.reconnectFor.count()) + " ms");
            paired_ = false;
            // Without the token the next connection opens a new session instead of resuming the
            // abandoned match.
            token_.clear();
            unacked_.clear();
            options_.onMessage(15, "00_0");
        }
        // Neither a match nor a search needs the connection, so it stays down until initQuickGame
        // asks for it.
        if (!paired_ && !searching_) {
            cutSince_.reset();
            return;
        }
        if (searching_) unreachable_ = true;
        // Doubled before use: from 50 ms the waits are 100, 200, 400, 800 and then 1000 ms, until
        // a Welcome resets the delay.
        retryDelay_ = std::min(retryDelay_ * 2, std::chrono::milliseconds(1000));
        retryTimer_.expires_after(retryDelay_);
        retryTimer_.async_wait([this](const asio::error_code& error) {
            if (!error) connect();
        });
    }

    void closeSocket() {
        asio::error_code ignored;
        // Errors are ignored because the socket may never have connected or may be closed already.
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        handshaken_ = false;
    }

    void ping() {
        // Setting a new expiry cancels a wait left from an earlier connection, whose handler then
        // returns on its error, so one ping loop runs at a time.
        pingTimer_.expires_after(options_.pingInterval);
        pingTimer_.async_wait([this](const asio::error_code& error) {
            if (error || !socket_.is_open()) return;
            // Checked once per interval, so silence can be noticed up to about one pingInterval
            // after the limit. Any received bytes count as life, not just an answer to a ping.
            if (std::chrono::steady_clock::now() - lastHeard_ > options_.silenceLimit) return failed("the service went silent");
            if (handshaken_) write({Op::Ping, {}});
            ping();
        });
    }

    void read() {
        socket_.async_read_some(asio::buffer(buffer_), [this](const asio::error_code& error, std::size_t n) {
            if (error) {
                // An aborted read or a closed socket means this side ended the connection, and
                // calling failed() again would schedule a second retry.
                if (error != asio::error::operation_aborted && socket_.is_open()) failed("connection lost: " + error.message());
                return;
            }
            lastHeard_ = std::chrono::steady_clock::now();
            reader_.append(buffer_.data(), n);
            Frame frame;
            // One read may bring several frames or part of one; the loop handles the complete ones
            // and leaves the rest in reader_.
            for (;;) {
                const auto result = reader_.next(frame);
                if (result == wire::FrameReader::Result::NeedMore) break;
                if (result != wire::FrameReader::Result::Frame) return failed("the service sent a bad frame");
                if (!handle(frame)) return;
            }
            read();
        });
    }

    // False when the connection is over.
    bool handle(const Frame& frame) {
        const auto& f = frame.fields;
        switch (frame.op) {
        case Op::Welcome:
            if (f.empty()) return true;
            // A different token is a different session, whose delivery ids must not be measured
            // against those of the old one.
            if (token_ != f[0]) lastDelivery_.clear();
            token_ = f[0];
            handshaken_ = true;
            unreachable_ = false;
            cutSince_.reset();
            retryDelay_ = std::chrono::milliseconds(50);
            // Messages the service may not have stored, again: it keeps each sequence number once.
            for (const auto& pending : unacked_) write(pending);
            // A search does not survive a cut; ask again.
            if (searching_ && !paired_) write({Op::Quick, {}});
            return true;
        // isNew runs before the searching_ test, so a dropped pairing is still marked as seen.
        case Op::Paired:
            // A pairing that answers a search the game gave up on is dropped: the service
            // ended that match when the search was abandoned.
            if (f.size() != 6 || !isNew(f[0]) || !searching_) return true;
            matchId_ = f[1];
            paired_ = true;
            searching_ = false;
            log("paired with " + f[2]);
            // The handlers run on the io thread: a slow one holds up reads and pings. They may
            // call back into the transport, since those calls just post.
            options_.onPaired(f[2], f[3], f[4], f[5] == "1");
            return true;
        case Op::Message: {
            if (f.size() != 3 || !isNew(f[0])) return true;
            const auto type = wire::number(f[1]);
            if (!type) return true;
            if (f[0].empty()) paired_ = false;  // the service's own notice: the match is over
            options_.onMessage(static_cast<int>(*type), f[2]);
            return true;
        }
        case Op::Ack: {
            // An Ack covers every number up to its own: with 4, 5 and 6 waiting, Ack 5 leaves 6.
            // fields[1] is the sequence that broadcast put there. An unreadable number removes
            // nothing.
            const auto upTo = f.empty() ? std::nullopt : wire::number(f[0]);
            while (upTo && !unacked_.empty() && wire::number(unacked_.front().fields[1]).value_or(0) <= *upTo)
                unacked_.pop_front();
            return true;
        }
        case Op::Close: {
            const std::string reason = f.empty() ? "" : f[0];
            engine::log::warn("service: the service closed the session: {}", reason);
            // The session is gone on the service's side, so token, delivery id and unacknowledged
            // messages are cleared together; the next connection starts with Hello.
            closeSocket();
            token_.clear();
            lastDelivery_.clear();
            unacked_.clear();
            if (paired_) {
                paired_ = false;
                options_.onMessage(15, "00_0");
            }
            // A search goes on with a new session, on whichever instance answers.
            if (searching_) failed("session closed: " + reason);
            return false;
        }
        default: return true;
        }
    }

    // Whether a delivery is one not seen yet (and marks it seen); a notice without id is new.
    bool isNew(const std::string& id) {
        if (id.empty()) return true;
        // An equal or lower id is a repeat, as can follow a Resume, and is dropped so the game
        // does not see it twice.
        if (!lastDelivery_.empty() && deliveryOrder(id) <= deliveryOrder(lastDelivery_)) return false;
        lastDelivery_ = id;
        return true;
    }

    void write(Frame frame) {
        if (!socket_.is_open()) return;
        // Frames queue here because overlapping async_write calls on one socket could mix their
        // bytes.
        output_.push_back(wire::encode(frame));
        if (!writing_) writeNext();
    }

    void writeNext() {
        if (output_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        // The buffer refers to the front string without copying it, so that string stays in the
        // deque until the write completes. Appending to a deque does not move it.
        asio::async_write(socket_, asio::buffer(output_.front()), [this](const asio::error_code& error, std::size_t) {
            if (error) {
                output_.clear();
                writing_ = false;
                return;  // the read side sees the break and reconnects
            }
            output_.pop_front();
            writeNext();
        });
    }

    ServiceTransportOptions options_;
    // Declared before the socket, resolver and timers, which are built on it and must be destroyed
    // first.
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    asio::ip::tcp::resolver resolver_;
    asio::steady_timer pingTimer_;
    asio::steady_timer retryTimer_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;

    wire::FrameReader reader_;
    std::array<char, 16 * 1024> buffer_{};
    std::deque<std::string> output_;
    bool writing_ = false;
    bool connecting_ = false;
    bool stopping_ = false;  // the transport is being destroyed: no more reconnecting
    bool handshaken_ = false;
    std::chrono::steady_clock::time_point lastHeard_{};
    // Empty while no cut is being timed.
    std::optional<std::chrono::steady_clock::time_point> cutSince_;
    std::chrono::milliseconds retryDelay_{50};

    std::string token_;
    std::string lastDelivery_;
    std::string matchId_;
    bool searching_ = false;
    bool paired_ = false;
    std::atomic<bool> unreachable_{false};  // the last try of a search found no service
    long long sequence_ = 0;
    std::deque<Frame> unacked_;
};

}  // namespace

// The io thread starts right away, but no connection is made before the first initQuickGame.
std::shared_ptr<OnlineTransport> makeServiceTransport(ServiceTransportOptions options) {
    return std::make_shared<ServiceTransport>(std::move(options));
}

// Blocks the caller for at most about the timeout, on a private io_context. run_for returns early
// once the attempt ends; if time runs out first, reached is still false. The handlers refer to
// locals, which is sound because they run inside run_for.
bool serviceReachable(const ServiceAddress& address, std::chrono::milliseconds timeout) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    asio::ip::tcp::resolver resolver(io);
    bool reached = false;
    resolver.async_resolve(address.host, std::to_string(address.port), [&](const asio::error_code& error, auto results) {
        if (error) return;
        asio::async_connect(socket, results, [&](const asio::error_code& error, const auto&) { reached = !error; });
    });
    io.run_for(timeout);
    return reached;
}

}  // namespace host
