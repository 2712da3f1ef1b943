/*
 * Exercises the transport made by host::makeServiceTransport against a real Redis and
 * ronda-server, judging it by what reaches its callbacks. Recorder supplies those callbacks and
 * stores what they deliver, while the test thread waits on its condition variable. CuttableLink
 * relays between a transport and the service on a thread of its own, and can drop its connections
 * to imitate a network failure. The fixture starts both servers for each test and pairs two
 * players, the dealer searching first.
 */
#include "host/service_transport.h"

#include "service_fixture.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace servicetest {
namespace {

// What a transport handed to the game, in order.
class Recorder {
public:
    struct Pairing {
        std::string id, name, photo;
        bool amFirst;
    };

    // The callbacks hold a pointer to this recorder, so it must outlive the transport. The tests
    // keep to this with recorders in the fixture and transports as locals.
    host::ServiceTransportOptions options(unsigned short port, const std::string& id) {
        host::ServiceTransportOptions o;
        o.address = {"127.0.0.1", port};
        // `id` is copied into the lambda because the reference may be gone by the time the
        // transport asks.
        o.localPlayer = [id] { return host::ServicePlayer{id, "name-" + id, "NULL"}; };
        o.onPaired = [this](const std::string& id, const std::string& name, const std::string& photo, bool first) {
            std::lock_guard lock(mutex_);
            pairing_ = Pairing{id, name, photo, first};
            changed_.notify_all();
        };
        o.onMessage = [this](int type, const std::string& payload) {
            std::lock_guard lock(mutex_);
            messages_.push_back({type, payload});
            changed_.notify_all();
        };
        o.reconnectFor = 1500ms;
        return o;
    }

    std::optional<Pairing> pairing(std::chrono::milliseconds timeout = 5000ms) {
        std::unique_lock lock(mutex_);
        // The condition is checked before waiting, so a pairing that came earlier is returned at
        // once. On timeout the result is empty.
        changed_.wait_for(lock, timeout, [&] { return pairing_.has_value(); });
        return pairing_;
    }

    // The messages once there are `count` of them, or what came within the timeout.
    std::vector<std::pair<int, std::string>> messages(std::size_t count, std::chrono::milliseconds timeout = 5000ms) {
        std::unique_lock lock(mutex_);
        // `count` is a minimum and nothing is ever removed, so the list starts with the first
        // message received and can be longer than asked. Comparing it whole therefore also catches
        // surplus messages.
        changed_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
        return messages_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Pairing> pairing_;
    std::vector<std::pair<int, std::string>> messages_;
};

// A loopback TCP relay to the service whose connections can be cut, as a network cut does.
class CuttableLink {
public:
    explicit CuttableLink(unsigned short upstream) : upstream_(upstream), acceptor_(io_, {asio::ip::address_v4::loopback(), 0}) {
        // An accept has to be pending before the thread starts, as run returns when there is no
        // work.
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~CuttableLink() {
        asio::post(io_, [this] {
            cutNow();
            asio::error_code ignored;
            acceptor_.close(ignored);
        });
        io_.stop();
        // The thread's handlers use the members, and destroying a thread that is still joinable
        // would terminate the program, so it is joined first.
        thread_.join();
    }
    unsigned short port() const { return acceptor_.local_endpoint().port(); }
    // Closes every connection through the link; with `refuse`, new ones are closed at once.
    void cut(bool refuse = false) {
        // Waiting for the handler means the connections are closed when cut returns, and keeps the
        // locals captured by reference alive. Running it on the relay's thread is what lets
        // sockets_ and refusing_ go without a mutex.
        std::promise<void> done;
        asio::post(io_, [&] {
            refusing_ = refuse;
            cutNow();
            done.set_value();
        });
        done.get_future().wait();
    }
    void heal() {
        asio::post(io_, [this] { refusing_ = false; });
    }

private:
    using Socket = std::shared_ptr<asio::ip::tcp::socket>;
    void accept() {
        // Each completed accept queues the next; an error, such as the acceptor being closed, ends
        // the chain.
        acceptor_.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
            if (error) return;
            auto down = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
            // The client sees its connection succeed and then drop, not a refused connect.
            if (refusing_) {
                down->close();
            } else {
                auto up = std::make_shared<asio::ip::tcp::socket>(io_);
                asio::error_code failed;
                // This connect blocks the relay's thread. If it fails, neither socket is stored,
                // and both close when their last owner goes.
                up->connect({asio::ip::address_v4::loopback(), upstream_}, failed);
                if (!failed) {
                    sockets_.push_back(down);
                    sockets_.push_back(up);
                    pump(down, up);
                    pump(up, down);
                }
            }
            accept();
        });
    }
    // Relays one direction: a piece is read, written out in full, and only then is the next read,
    // so bytes keep their order. A failed read closes the other socket, which passes a close at
    // one end on to the other.
    void pump(Socket from, Socket to) {
        auto buffer = std::make_shared<std::array<char, 8192>>();
        from->async_read_some(asio::buffer(*buffer), [=, this](const asio::error_code& error, std::size_t n) {
            if (error) {
                asio::error_code ignored;
                to->close(ignored);
                return;
            }
            asio::async_write(*to, asio::buffer(buffer->data(), n), [=, this](const asio::error_code& error, std::size_t) {
                if (!error) pump(from, to);
            });
        });
    }
    // Runs on the relay's thread only. Closing a socket cancels its pending operations, so the
    // pumps end with an error and do not go on.
    void cutNow() {
        for (auto& socket : sockets_) {
            asio::error_code ignored;
            socket->close(ignored);
        }
        sockets_.clear();
    }

    unsigned short upstream_;
    // Declared before the acceptor and the sockets, which refer to it and so must be destroyed
    // first.
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::vector<Socket> sockets_;
    bool refusing_ = false;
    std::thread thread_;
};

class ServiceTransport : public ::testing::Test {
protected:
    void SetUp() override {
        // Redis comes first because the server is started with its URL. A failure here keeps the
        // test body from running.
        ASSERT_TRUE(redis.start());
        ASSERT_TRUE(server.start(redis, "one"));
    }
    // The dealer searches first, through `dealerPort`.
    void pair(host::OnlineTransport& dealer, host::OnlineTransport& other) {
        dealer.initQuickGame();
        // Gives the dealer's search time to reach the service; if the other got there first, the
        // amFirst checks would fail.
        std::this_thread::sleep_for(150ms);
        other.initQuickGame();
        const auto a = dealerSeen.pairing();
        const auto b = otherSeen.pairing();
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->amFirst);
        EXPECT_FALSE(b->amFirst);
        // Each side is told about its opponent, not itself.
        EXPECT_EQ(a->id, "other");
        EXPECT_EQ(b->name, "name-dealer");
    }
    // Members are destroyed in reverse, so the server stops while its Redis is still up.
    Redis redis;
    Server server;
    Recorder dealerSeen;
    Recorder otherSeen;
};

TEST_F(ServiceTransport, TwoGamesArePairedAndExchangeMessagesInOrder) {
    auto dealer = host::makeServiceTransport(dealerSeen.options(server.port(), "dealer"));
    auto other = host::makeServiceTransport(otherSeen.options(server.port(), "other"));
    pair(*dealer, *other);
    // The two directions are interleaved but checked separately, as order is expected only within
    // each. Empty payloads must arrive as messages too.
    other->broadcast(4, "");
    dealer->broadcast(17, "1_7;3_12;");
    other->broadcast(0, "");
    other->broadcast(3, "02_3");
    EXPECT_EQ(dealerSeen.messages(3), (std::vector<std::pair<int, std::string>>{{4, ""}, {0, ""}, {3, "02_3"}}));
    EXPECT_EQ(otherSeen.messages(1), (std::vector<std::pair<int, std::string>>{{17, "1_7;3_12;"}}));
}

TEST_F(ServiceTransport, AShortCutLosesAndRepeatsNoMessage) {
    CuttableLink link(server.port());
    auto dealer = host::makeServiceTransport(dealerSeen.options(link.port(), "dealer"));
    auto other = host::makeServiceTransport(otherSeen.options(server.port(), "other"));
    pair(*dealer, *other);

    std::vector<std::pair<int, std::string>> toDealer, toOther;
    for (int i = 0; i < 60; ++i) {
        // For i = 20 this is "0_7", sent as "00_7" to the dealer and "10_7" to the other. Texts
        // recur every 28 steps, so only comparing whole lists in order shows a loss or a repeat.
        const std::string card = std::to_string(i % 4) + "_" + std::to_string(i % 7 + 1);
        toDealer.push_back({3, "0" + card});
        toOther.push_back({18, "1" + card});
        other->broadcast(3, "0" + card);
        dealer->broadcast(18, "1" + card);
        // Only the dealer runs through the link, yet the cut hits both directions of the match.
        // New connections are still let through, so it can come back.
        if (i == 20 || i == 40) link.cut();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(dealerSeen.messages(toDealer.size(), 8000ms), toDealer);
    EXPECT_EQ(otherSeen.messages(toOther.size(), 8000ms), toOther);
    // The comparison above can pass before a late duplicate comes in. After this pause, a zero
    // timeout simply takes what is there.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(dealerSeen.messages(toDealer.size() + 1, 0ms).size(), toDealer.size()) << "a message was repeated";
}

TEST_F(ServiceTransport, AVanishedOpponentArrivesAsMessage15WithinTenSeconds) {
    auto dealer = host::makeServiceTransport(dealerSeen.options(server.port(), "dealer"));
    auto other = host::makeServiceTransport(otherSeen.options(server.port(), "other"));
    pair(*dealer, *other);
    // Taken before the reset, so the ten seconds include destroying the transport.
    const auto gone = std::chrono::steady_clock::now();
    other.reset();
    const auto seen = dealerSeen.messages(1, 10000ms);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::pair<int, std::string>{15, "00_0"}));
    EXPECT_LT(std::chrono::steady_clock::now() - gone, 10s);
}

TEST_F(ServiceTransport, AServiceOutOfReachDuringAMatchEndsItForTheGame) {
    CuttableLink link(server.port());
    auto dealer = host::makeServiceTransport(dealerSeen.options(link.port(), "dealer"));
    auto other = host::makeServiceTransport(otherSeen.options(server.port(), "other"));
    pair(*dealer, *other);
    // Refusing new connections makes this outage last, unlike the short cuts above.
    link.cut(true);
    // Both sides hear that the match is over: this one from its transport, the other from
    // the service once the grace for a comeback ran out.
    const auto mine = dealerSeen.messages(1, 8000ms);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].first, 15);
    const auto theirs = otherSeen.messages(1, 8000ms);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0].first, 15);
}

TEST_F(ServiceTransport, GoesAwayPromptlyWhileStillTryingToReachTheService) {
    // Nothing is started on this port, so the attempts to connect fail.
    auto lost = host::makeServiceTransport(dealerSeen.options(freePort(), "lost"));
    lost->initQuickGame();
    std::this_thread::sleep_for(300ms);  // a few attempts have failed by now
    // Destroyed on a second thread so that a hang can be timed. The future's destructor would wait
    // for that thread, which is why a hang ends the whole process.
    auto gone = std::async(std::launch::async, [&] { lost.reset(); });
    if (gone.wait_for(3s) != std::future_status::ready) {
        ADD_FAILURE() << "destroying the transport hangs";
        std::_Exit(1);  // the hung thread cannot be joined
    }
}

TEST_F(ServiceTransport, ReachabilityIsWhetherTheServiceAnswers) {
    EXPECT_TRUE(host::serviceReachable({"127.0.0.1", server.port()}, 1000ms));
    // stop waits for the process to exit, so the second check cannot meet a server still shutting
    // down.
    server.stop();
    EXPECT_FALSE(host::serviceReachable({"127.0.0.1", server.port()}, 300ms));
}

}  // namespace
}  // namespace servicetest
