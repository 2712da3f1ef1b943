// The direct transport on loopback against a peer the test speaks for, byte by byte: the
// identity exchange, messages both ways, and the peer dropped or gone reaching the table as
// message 15.

#include "host/direct_transport.h"
#include "host/frame_codec.h"
#include "host/native_callbacks.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace host {
namespace {

using namespace std::chrono_literals;

// The callbacks turn whatever reaches the table into short texts in a queue, and the test takes
// them out with next(). The members are public because the rule-breaking cases call them through a
// reference to this base class, which protected access would not allow.
class DirectTransportTest : public ::testing::Test {
public:
    void SetUp() override {
        // A seat becomes "seated id name photo first" or "... second", and a message becomes
        // "type:params", such as "3:02_3". The tests compare these texts directly.
        installNativeCallbacks({
            .initGamePlay =
                [this](const std::string& id, const std::string& name, const std::string& photo, bool amFirst) {
                    arrive("seated " + id + " " + name + " " + photo + (amFirst ? " first" : " second"));
                },
            .onChatReceived =
                [this](int type, const std::string&, const std::map<std::string, std::string>& values) {
                    arrive(std::to_string(type) + ":" + values.at("params"));
                },
        });
    }
    void TearDown() override {
        transport.reset();
        if (peer >= 0) ::close(peer);
        // The installed callbacks capture this fixture, so they must be replaced before it is
        // destroyed.
        installNativeCallbacks({});
    }

    void arrive(std::string what) {
        std::lock_guard lock(mutex);
        arrivals.push_back(std::move(what));
        arrived.notify_all();
    }
    // The next callback, waiting at most `limit`.
    std::optional<std::string> next(std::chrono::milliseconds limit = 3000ms) {
        std::unique_lock lock(mutex);
        // The predicate is tested before waiting, so a text queued earlier is returned at once,
        // and a spurious wake-up does not end the wait.
        if (!arrived.wait_for(lock, limit, [this] { return !arrivals.empty(); })) return std::nullopt;
        std::string what = arrivals.front();
        arrivals.pop_front();
        return what;
    }

    // A listening transport on a free loopback port, searching, and the test's peer
    // connected to it.
    void listenAndConnect(DirectTransportLimits limits = {}, std::string photo = "NULL") {
        std::string error;
        // Port 0 asks for a free port, and port() below gives the one obtained. The photo is
        // captured by value because the transport keeps running after this helper has returned.
        transport = DirectTransport::create({true, "127.0.0.1", 0},
                                            [photo] { return LocalPlayer{"me-1", "Me", photo}; }, error, limits);
        ASSERT_TRUE(transport) << error;
        transport->initQuickGame();
        peer = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(transport->port()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    }
    // MSG_NOSIGNAL makes a send on a closed connection return an error, which the assertion
    // reports. Without it SIGPIPE would end the whole test program.
    void peerSends(const std::string& bytes) { ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
    void peerSays(const Frame& frame) { peerSends(encodeFrame(frame)); }
    static Frame hello(const std::string& id) {
        Frame frame{FrameKind::Hello};
        frame.playerId = id;
        frame.playerName = "Peer";
        frame.photo = "NULL";
        return frame;
    }
    static Frame message(int type, const std::string& text) {
        Frame frame{FrameKind::Message};
        frame.type = type;
        frame.text = text;
        return frame;
    }
    // The frames the transport sent, other than heartbeats, until one of `kind` arrives.
    std::optional<Frame> peerReads(FrameKind kind) {
        // The reader lives for one call. Frames of other kinds are discarded on the way, and bytes
        // received behind the returned frame go with the reader, so ask for frames in the order
        // they are sent.
        FrameReader reader(1 << 20);
        char buffer[4096];
        const auto until = std::chrono::steady_clock::now() + 3s;
        // recv() gives up after 100 ms so that the loop can look at its three-second limit.
        // Otherwise a quiet transport would block it.
        timeval wait{0, 100000};
        ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        while (std::chrono::steady_clock::now() < until) {
            while (auto frame = reader.next())
                if (frame->kind == kind) return frame;
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
            // Zero means the transport closed the connection, so nothing more can come. A negative
            // result, such as the timeout, leads to another try until the limit.
            if (n == 0) return std::nullopt;
            if (n > 0) reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        return std::nullopt;
    }

    std::shared_ptr<DirectTransport> transport;
    // -1 while there is no connection, which TearDown() tests before closing.
    int peer = -1;
    // Guards `arrivals`; `arrived` is notified while it is held.
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::string> arrivals;
};

TEST(DirectEndpoint, ReadsTheThreeForms) {
    const auto local = parseDirectEndpoint("listen:4000");
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->listen);
    EXPECT_EQ(local->address, "127.0.0.1") << "loopback unless an address is given";
    EXPECT_EQ(local->port, 4000);
    const auto network = parseDirectEndpoint("listen:0.0.0.0:4001");
    ASSERT_TRUE(network);
    EXPECT_EQ(network->address, "0.0.0.0");
    const auto join = parseDirectEndpoint("connect:localhost:4002");
    ASSERT_TRUE(join);
    EXPECT_FALSE(join->listen);
    EXPECT_EQ(join->address, "localhost");
    EXPECT_EQ(join->port, 4002);
    // The refused forms include a missing or empty host, a port that is not a number, and ports
    // outside the range: 65536 is one more than 16 bits can hold, and a joining side cannot use
    // port 0.
    for (const char* bad : {"", "4000", "listen", "listen:", "listen:x", "listen:-1", "listen:65536", "connect:4000",
                            "connect::4000", "connect:host:0", "serve:4000"})
        EXPECT_FALSE(parseDirectEndpoint(bad)) << bad;
}

TEST_F(DirectTransportTest, APortInUseIsAnErrorAtStart) {
    // No peer connects: a listening side closes its port once its one opponent is in.
    std::string error;
    // An empty player source is enough as long as nobody connects. This transport must stay alive
    // through the second create(), since it is what occupies the port.
    transport = DirectTransport::create({true, "127.0.0.1", 0}, {}, error);
    ASSERT_TRUE(transport) << error;
    EXPECT_FALSE(DirectTransport::create({true, "127.0.0.1", transport->port()}, {}, error));
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

TEST_F(DirectTransportTest, TheSidesSayWhoTheyAreThenMessagesFlowBothWays) {
    listenAndConnect();
    // Read before the peer has said anything: the transport sends its own hello without waiting
    // for the other one.
    const auto mine = peerReads(FrameKind::Hello);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->playerId, "me-1");
    EXPECT_EQ(mine->playerName, "Me");
    peerSays(hello("peer-1"));
    EXPECT_EQ(next(), "seated peer-1 Peer NULL first") << "the listening side deals first";

    peerSays(message(3, "02_3"));
    EXPECT_EQ(next(), "3:02_3");
    transport->broadcast(17, "1_7;3_12;");
    const auto sent = peerReads(FrameKind::Message);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->type, 17);
    EXPECT_EQ(sent->text, "1_7;3_12;");

    ::close(peer);
    // Keeps TearDown() from closing the same descriptor number again, which by then could belong
    // to something else.
    peer = -1;
    // The peer sent no message 15. The transport makes it up when the connection ends, so the
    // table handles a lost peer like one that left.
    EXPECT_EQ(next(), "15:00_0") << "a closed connection is the other player leaving";
    EXPECT_EQ(next(300ms), std::nullopt) << "once";
}

TEST_F(DirectTransportTest, APeerWhoseMatchIsOverIsToldGoneOnlyAfterAGrace) {
    DirectTransportLimits limits;
    // The peer closes right after its Finished frame. Nothing may arrive in the first 300 ms, half
    // the grace, and message 15 must then come within next()'s three seconds. A changed grace has
    // to stay between those two waits.
    limits.finishedGraceSeconds = 0.6;
    listenAndConnect(limits);
    peerSays(hello("peer-1"));
    ASSERT_TRUE(next());
    transport->gameAction(10, 20, 21);
    EXPECT_TRUE(peerReads(FrameKind::Finished)) << "the score report ends this side's match for the peer";
    peerSays({FrameKind::Finished});
    ::close(peer);
    peer = -1;
    EXPECT_EQ(next(300ms), std::nullopt) << "this side may still be finishing its match";
    EXPECT_EQ(next(), "15:00_0");
}

TEST_F(DirectTransportTest, LeavingTellsThePeerAndDeliversNothing) {
    listenAndConnect();
    peerSays(hello("peer-1"));
    ASSERT_TRUE(next());
    // Action 1 sends a Quit frame where action 10 in the test above sends Finished. The side that
    // leaves gets no message 15 about its own departure.
    transport->gameAction(1, 0, 0);
    EXPECT_TRUE(peerReads(FrameKind::Quit));
    EXPECT_EQ(next(500ms), std::nullopt);
}

TEST_F(DirectTransportTest, APeerThatBreaksTheRulesIsDropped) {
    struct Case {
        const char* why;
        std::function<void(DirectTransportTest&)> breakRule;
    };
    // The broken frame announces a body of one byte, 'X', which is no known kind. Its size of 5 is
    // given explicitly because the text starts with zero bytes.
    const std::vector<Case> cases = {
        {"a broken frame", [](DirectTransportTest& t) { t.peerSends(std::string("\x00\x00\x00\x01X", 5)); }},
        {"a message too long", [](DirectTransportTest& t) { t.peerSays(message(3, std::string(5000, '0'))); }},
        {"too many messages in a second",
         [](DirectTransportTest& t) {
             std::string flood;
             // The sixty frames are joined and sent in one go, so they arrive well within a
             // second.
             for (int i = 0; i < 60; ++i) flood += encodeFrame(message(99, ""));
             t.peerSends(flood);
         }},
        {"silence", [](DirectTransportTest&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DirectTransportLimits limits;
        // The silent peer sends nothing after its hello, not even a heartbeat. Half a second lets
        // its drop arrive inside next()'s three-second wait.
        limits.silenceSeconds = 0.5;
        listenAndConnect(limits);
        peerSays(hello("peer-1"));
        ASSERT_EQ(next(), "seated peer-1 Peer NULL first");
        c.breakRule(*this);
        std::optional<std::string> last;
        // Messages accepted before the drop may be queued ahead of it, so the loop reads on until
        // message 15 or until nothing more comes.
        while (auto what = next()) {
            last = what;
            if (*what == "15:00_0") break;
        }
        EXPECT_EQ(last, "15:00_0");
        // Each case ends its connection, so the next one needs a new transport, peer and set of
        // callbacks.
        TearDown();
        SetUp();
    }
}

TEST_F(DirectTransportTest, AHelloThatDoesNotFitIsRefused) {
    // In turn: an empty id, the transport's own id, one of 65 characters, and one containing a
    // space.
    for (const std::string& id : {std::string(), std::string("me-1"), std::string(65, 'x'), std::string("a b")}) {
        SCOPED_TRACE("id \"" + id + "\"");
        listenAndConnect();
        peerSays(hello(id));
        EXPECT_EQ(next(500ms), std::nullopt) << "no one is seated";
        EXPECT_FALSE(peerReads(FrameKind::Message));
        TearDown();
        SetUp();
    }
}

TEST_F(DirectTransportTest, ThePictureTravelsUnlessTheGreetingWouldNotFit) {
    DirectTransportLimits limits;
    // A picture of 1000 characters fits in 4096 bytes with the rest of the greeting. One of 5000
    // exceeds the limit by itself, so "NULL" goes in its place and the greeting is still sent.
    limits.maxHelloBytes = 4096;
    struct Case {
        std::string photo, sent;
    };
    const std::string small(1000, 'A'), large(5000, 'A');
    for (const Case& c : {Case{small, small}, Case{large, "NULL"}, Case{"NULL", "NULL"}}) {
        SCOPED_TRACE(c.photo.size());
        listenAndConnect(limits, c.photo);
        const auto mine = peerReads(FrameKind::Hello);
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine->photo, c.sent);
        TearDown();
        SetUp();
    }
}

TEST_F(DirectTransportTest, AJoiningSideSaysTheGameDoesNotAnswerUntilItDoes) {
    // A free port with nobody on it yet.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bound but not listening: the port is reserved for this test, yet refuses connections until
    // listen() is called below.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    socklen_t size = sizeof at;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
    std::string error;
    transport = DirectTransport::create({false, "127.0.0.1", ntohs(at.sin_port)},
                                        [] { return LocalPlayer{"me-1", "Me", "NULL"}; }, error);
    ASSERT_TRUE(transport) << error;
    EXPECT_FALSE(transport->searchUnreachable()) << "nothing tried before the search";
    transport->initQuickGame();
    // Polls up to 60 times at 50 ms, about three seconds, because the attempts to connect run in
    // the background.
    const auto waitFor = [&](bool wanted) {
        for (int i = 0; i < 60 && transport->searchUnreachable() != wanted; ++i) std::this_thread::sleep_for(50ms);
        return transport->searchUnreachable() == wanted;
    };
    EXPECT_TRUE(waitFor(true)) << "the port refuses the connection";

    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_TRUE(waitFor(false)) << "the next try reaches the game";
    // The connection is already waiting in the backlog, because the system completed it before
    // accept() was called.
    peer = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    EXPECT_TRUE(peerReads(FrameKind::Hello));
}

}  // namespace
}  // namespace host
