// ronda-service-load: simulated players (the protocol only, no game) that ask for quick games
// on one or more service instances, are paired, and exchange a match's worth of messages at
// a game's pace. It reports the pairing rate and the 50th and 99th percentiles of pairing
// time and of message latency (send to delivery, one machine, one clock).

#include "host/service_address.h"
#include "host/service_wire.h"

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using host::wire::Frame;
using host::wire::Op;

struct Settings {
    std::vector<host::ServiceAddress> servers;
    int matches = 1000;
    int messages = 40;  // per side
    // This is also the modulus that spreads each player's first message over the interval, so it
    // must not be 0; the option parser refuses 0 and below.
    int intervalMs = 150;
    int threads = 4;
    int timeoutSeconds = 120;
};

// One instance is shared by the players on all loop threads. The mutex guards the vectors and
// lastPaired, and the two counters are atomic; main reads everything without the lock only after
// joining the threads.
struct Results {
    std::mutex mutex;
    std::vector<double> pairingMs;
    std::vector<double> pairedAtMs;  // from the common start, to see whether a few late ones set the rate
    std::vector<double> latencyMs;
    Clock::time_point lastPaired{};
    std::atomic<int> finished{0};
    std::atomic<int> failed{0};
};

// Steady-clock nanoseconds written into each message by its sender and subtracted by its receiver.
// The difference means something only because both ends read the same machine's clock.
long long nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// One simulated client, driven wholly by asio callbacks. The pending connect, read and timer
// handlers hold shared pointers to it, so it lives as long as one of them is outstanding and must
// be created with make_shared. Its io_context is run by a single thread, so its own fields need no
// lock; only Results does.
class Player : public std::enable_shared_from_this<Player> {
public:
    Player(asio::io_context& io, const Settings& settings, Results& results, host::ServiceAddress server, int index)
        : io_(io), settings_(settings), results_(results), server_(std::move(server)), index_(index), socket_(io), timer_(io) {}

    // The host must be a numeric address, since make_address resolves no names and throws on
    // anything else. Connecting happens at once; `at` is only the moment when the game is asked
    // for.
    void start(Clock::time_point at) {
        startAt_ = at;
        asio::ip::tcp::endpoint endpoint(asio::ip::make_address(server_.host), server_.port);
        socket_.async_connect(endpoint, [self = shared_from_this()](const asio::error_code& error) {
            if (error) return self->fail("connect: " + error.message());
            asio::error_code ignored;
            self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
            self->send({Op::Hello, {std::string(host::wire::kMagic), "1", "load-" + std::to_string(self->index_), "load", "NULL"}});
            self->read();
        });
    }

private:
    // Only the first outcome counts: a player that has finished or already failed ignores later
    // errors. done_ is set before close() because closing aborts the pending read, whose handler
    // then sees an error that must not count as another failure.
    void fail(const std::string& why) {
        if (done_) return;
        done_ = true;
        // The post-increment yields the count before this failure, so the first five (0 to 4) are
        // printed and the rest are only counted.
        if (results_.failed++ < 5) std::cerr << "ronda-service-load: player " << index_ << ": " << why << "\n";
        close();
    }
    void close() {
        asio::error_code ignored;
        timer_.cancel();
        socket_.close(ignored);
    }
    void send(Frame frame) {
        // The write handler owns the encoded bytes, because async_write returns before they are
        // sent and the buffer only points at them. Write errors are dropped here; a lost
        // connection is noticed by the read.
        auto bytes = std::make_shared<std::string>(host::wire::encode(frame));
        asio::async_write(socket_, asio::buffer(*bytes), [bytes](const asio::error_code&, std::size_t) {});
    }
    void read() {
        // A read may end in the middle of a frame or bring several, so bytes gather in reader_ and
        // every complete frame is handled before the next read. Once done_ is set no further read
        // is started, which lets the player's chain of handlers end.
        socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const asio::error_code& error, std::size_t n) {
            if (error) return self->done_ ? void() : self->fail("read: " + error.message());
            self->reader_.append(self->buffer_.data(), n);
            Frame frame;
            while (self->reader_.next(frame) == host::wire::FrameReader::Result::Frame) self->handle(frame);
            if (!self->done_) self->read();
        });
    }
    void handle(const Frame& frame) {
        switch (frame.op) {
        case Op::Welcome:
            // Every player asks at the same moment, so that pairing runs at full rate.
            timer_.expires_at(startAt_);
            // If the start moment has already passed, the wait completes immediately. A wait
            // cancelled by close() arrives with an error and sends nothing.
            timer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
                if (error) return;
                self->quickAt_ = Clock::now();
                self->send({Op::Quick, {}});
            });
            return;
        case Op::Paired: {
            const auto now = Clock::now();
            {
                std::lock_guard lock(results_.mutex);
                // Pairing time runs from this player's own request, while pairedAtMs runs from the
                // common start, so a late request shows up only in the second.
                results_.pairingMs.push_back(std::chrono::duration<double, std::milli>(now - quickAt_).count());
                results_.pairedAtMs.push_back(std::chrono::duration<double, std::milli>(now - startAt_).count());
                results_.lastPaired = std::max(results_.lastPaired, now);
            }
            match_ = frame.fields[1];
            dealer_ = frame.fields[5] == "1";
            // Players do not act in step: each side starts at its own point of the interval.
            timer_.expires_after(std::chrono::milliseconds(static_cast<int>(std::hash<std::string>{}(match_ + (dealer_ ? "d" : "o")) % settings_.intervalMs)));
            timer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
                if (!error) self->sendNext();
            });
            return;
        }
        case Op::Message: {
            if (frame.fields[1] == "15") return fail("the opponent left");
            // The body is a prefix, '|' and the send time: "01_1|123" has its bar at 4, so the
            // text from 5, "123", is parsed. Without a bar, npos + 1 wraps to 0 and the whole body
            // is tried.
            const auto sent = host::wire::number(frame.fields[2].substr(frame.fields[2].find('|') + 1));
            if (sent) {
                std::lock_guard lock(results_.mutex);
                // Nanoseconds to milliseconds: a difference of 2,500,000 is stored as 2.5.
                results_.latencyMs.push_back((nowNs() - *sent) / 1e6);
            }
            // A message counts towards the end of the match even if its time could not be read.
            ++received_;
            finishIfDone();
            return;
        }
        case Op::Close: return fail("closed: " + (frame.fields.empty() ? std::string() : frame.fields[0]));
        default: return;
        }
    }
    void sendNext() {
        // After the last message the timer fires once more and lands here. That tick ends a player
        // who had received everything before sending its own last message; in the other order, the
        // last arrival ends it.
        if (done_ || sent_ == settings_.messages) return finishIfDone();
        const int type = sent_ == 0 ? (dealer_ ? 17 : 4) : 3;
        // Raised after the type is chosen, which depends on sent_ being 0 for the first message,
        // and before the send, so that sequence numbers start at 1.
        ++sent_;
        send({Op::Send, {match_, std::to_string(sent_), std::to_string(type), "01_1|" + std::to_string(nowNs())}});
        timer_.expires_after(std::chrono::milliseconds(settings_.intervalMs));
        timer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            if (!error) self->sendNext();
        });
    }
    // Called after each arrival and from the timer, since either direction may complete last. The
    // done_ test keeps the result from being sent and counted twice.
    void finishIfDone() {
        if (done_ || sent_ < settings_.messages || received_ < settings_.messages) return;
        done_ = true;
        ++results_.finished;
        send({Op::Action, {"10", "20", "20"}});
        // Closing at once could cut the result short; the service sees the end soon after.
        auto linger = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(500));
        // The handler holds both the timer and the player, keeping the socket open until the delay
        // is over.
        linger->async_wait([self = shared_from_this(), linger](const asio::error_code&) { self->close(); });
    }

    asio::io_context& io_;
    const Settings& settings_;
    Results& results_;
    host::ServiceAddress server_;
    int index_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer timer_;
    host::wire::FrameReader reader_;
    std::array<char, 8192> buffer_{};
    Clock::time_point startAt_{};
    Clock::time_point quickAt_{};
    std::string match_;
    bool dealer_ = false;
    int sent_ = 0;
    int received_ = 0;
    bool done_ = false;
};

// Sorts the caller's vector in place and picks the nearest rank without interpolating. For 10
// values, p 99 gives 0.99 * 9 + 0.5 = 9.41, so index 9; p 100 gives the largest. The empty case
// returns first because size() - 1 would wrap.
double percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

constexpr const char* kUsage =
    "usage: ronda-service-load --server HOST:PORT [--server HOST:PORT ...] [--matches N] [--messages N]\n"
    "                          [--interval MS] [--threads N] [--timeout SECONDS]\n"
    "Players are spread over the servers in turn; every player asks for a game at the same moment.\n";

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Consumes the following argument by moving the loop's i; a missing, unreadable or
        // non-positive value returns false and ends in the usage message.
        auto integer = [&](int& into) {
            const auto value = hasValue ? host::wire::number(argv[++i]) : std::nullopt;
            if (!value || *value <= 0) return false;
            into = static_cast<int>(*value);
            return true;
        };
        bool ok = true;
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--server" && hasValue) {
            const auto address = host::parseHostPort(argv[++i]);
            ok = address.has_value();
            if (ok) settings.servers.push_back(*address);
        } else if (arg == "--matches") ok = integer(settings.matches);
        else if (arg == "--messages") ok = integer(settings.messages);
        else if (arg == "--interval") ok = integer(settings.intervalMs);
        else if (arg == "--threads") ok = integer(settings.threads);
        else if (arg == "--timeout") ok = integer(settings.timeoutSeconds);
        else ok = false;
        if (!ok) {
            std::cerr << "ronda-service-load: bad argument '" << arg << "'\n" << kUsage;
            return 2;
        }
    }
    // Players are assigned by index modulo the number of servers, so there must be at least one.
    if (settings.servers.empty()) {
        std::cerr << kUsage;
        return 2;
    }

    // Settings and results are declared before the loops so that they outlive them: handlers left
    // over at the timeout, and the players they hold, are destroyed with their io_context.
    Results results;
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int t = 0; t < settings.threads; ++t) loops.push_back(std::make_unique<asio::io_context>());
    const int players = settings.matches * 2;
    // Leaves time to connect and be welcomed before the common start, growing with the load: 1000
    // matches make 2000 players and 500 + 1000 = 1500 ms.
    const auto startAt = Clock::now() + std::chrono::milliseconds(500 + players / 2);
    for (int i = 0; i < players; ++i) {
        auto& io = *loops[i % settings.threads];
        // Nothing runs yet: the connects are queued until the threads below run the loops. With 4
        // threads and 2 servers, player 6 gets loop 2 and server 0.
        std::make_shared<Player>(io, settings, results, settings.servers[i % settings.servers.size()], i)->start(startAt);
    }
    std::vector<std::thread> threads;
    // Each loop returns when it has no work left or at the timeout, which also covers the wait
    // before the common start.
    for (auto& io : loops) threads.emplace_back([&io, &settings] { io->run_for(std::chrono::seconds(settings.timeoutSeconds)); });
    for (auto& thread : threads) thread.join();

    // If nobody was paired, lastPaired is still the clock's epoch and this is negative, so the
    // rate is printed as 0.
    const double pairingSeconds = std::chrono::duration<double>(results.lastPaired - startAt).count();
    // Both sides of a match record their pairing, hence the halving.
    const auto pairs = results.pairingMs.size() / 2;
    std::printf("servers %zu, matches %d, messages per side %d every %d ms\n", settings.servers.size(), settings.matches,
                settings.messages, settings.intervalMs);
    std::printf("paired %zu of %d in %.3f s: %.0f pairs/s\n", pairs, settings.matches, pairingSeconds,
                pairingSeconds > 0 ? pairs / pairingSeconds : 0.0);
    std::printf("pairing time ms: p50 %.2f p99 %.2f\n", percentile(results.pairingMs, 50), percentile(results.pairingMs, 99));
    std::printf("players paired by ms after the start: 50%% %.0f, 90%% %.0f, 99%% %.0f, all %.0f\n",
                percentile(results.pairedAtMs, 50), percentile(results.pairedAtMs, 90), percentile(results.pairedAtMs, 99),
                percentile(results.pairedAtMs, 100));
    std::printf("message latency ms: p50 %.2f p99 %.2f over %zu messages\n", percentile(results.latencyMs, 50),
                percentile(results.latencyMs, 99), results.latencyMs.size());
    // Players still busy at the timeout are in neither count, so the two can add up to less than
    // the total.
    std::printf("finished %d of %d players, %d failed\n", results.finished.load(), players, results.failed.load());
    return results.failed ? 1 : 0;
}
