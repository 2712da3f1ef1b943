/*
 * Plays a match between two copies of the game over a single TCP connection, one side listening
 * and the other connecting. The search starts a thread that finds the peer, sends a greeting,
 * reads frames until the connection ends and calls the game's callbacks directly from that thread.
 * Calls from the game send frames on the same socket and raise atomic flags that the thread checks
 * between short waits. A mutex keeps sent frames whole and guards the closing of the socket.
 */
#include "host/direct_transport.h"

#include "host/frame_codec.h"
#include "host/native_callbacks.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// Upper bound on one wait for the socket, and so on how late such a wait notices a stop.
constexpr int kPollMillis = 50;
constexpr auto kRetryConnect = std::chrono::milliseconds(500);
constexpr std::size_t kMaxIdBytes = 64;
constexpr std::size_t kMaxNameBytes = 64;
// The message given to the game when the peer is gone; it is made on this side, not received.
constexpr int kLeftMessage = 15;
constexpr const char* kLeftPayload = "00_0";

// Takes the whole text or nothing: "80a" and "70000" are refused. Port 0 passes here, and the
// caller decides whether it makes sense.
std::optional<int> parsePort(std::string_view text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

// Visible characters only, so neither spaces nor control characters get through.
bool isPrintableId(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdBytes) return false;
    for (unsigned char c : id)
        if (!std::isgraph(c)) return false;
    return true;
}

double secondsSince(Clock::time_point then) { return std::chrono::duration<double>(Clock::now() - then).count(); }

}  // namespace

std::optional<DirectEndpoint> parseDirectEndpoint(std::string_view text) {
    DirectEndpoint endpoint;
    std::string_view rest;
    if (text.starts_with("listen:")) {
        endpoint.listen = true;
        rest = text.substr(7);
    } else if (text.starts_with("connect:")) {
        rest = text.substr(8);
    } else {
        return std::nullopt;
    }
    // The last colon splits off the port, so an IPv6 address keeps its own: "::1:4000" gives "::1"
    // and 4000.
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) {
        if (!endpoint.listen) return std::nullopt;  // connect needs a host
        endpoint.address = "127.0.0.1";
    } else {
        endpoint.address = std::string(rest.substr(0, colon));
        if (endpoint.address.empty()) return std::nullopt;
        rest = rest.substr(colon + 1);
    }
    const auto port = parsePort(rest);
    // A listener may ask for port 0 and get a free one from the system; a connecting side needs a
    // real port.
    if (!port || (!endpoint.listen && *port == 0)) return std::nullopt;
    endpoint.port = *port;
    return endpoint;
}

class DirectTransport::Impl {
public:
    // The reader starts with the greeting's size limit; acceptHello() changes it to the one for
    // messages.
    Impl(DirectEndpoint endpoint, std::function<LocalPlayer()> localPlayer, DirectTransportLimits limits)
        : endpoint_(std::move(endpoint)), localPlayer_(std::move(localPlayer)), limits_(limits),
          reader_(limits.maxHelloBytes) {}

    // The flag is raised first so that the loops end, and the descriptors are closed only after
    // the join because the thread still uses them. Must not run on the transport thread, which
    // cannot join itself.
    ~Impl() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        closeConnection();
        if (listenFd_ >= 0) ::close(listenFd_);
    }

    bool bindListener(std::string& error) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        // Without a name lookup: a host name such as "localhost" is reported as not numeric.
        hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(endpoint_.port);
        if (getaddrinfo(endpoint_.address.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
            error = "cannot listen on " + endpoint_.address + ": not a numeric address";
            return false;
        }
        listenFd_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        // Lets a restarted game bind the port while old connections to it still linger in the
        // system.
        if (listenFd_ >= 0) ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        const bool bound = listenFd_ >= 0 && ::bind(listenFd_, found->ai_addr, found->ai_addrlen) == 0 &&
                           ::listen(listenFd_, 1) == 0;
        freeaddrinfo(found);
        if (!bound) {
            error = "cannot listen on " + endpoint_.address + ":" + port + ": " + std::strerror(errno);
            return false;
        }
        // Asks for the port really bound, which differs from the requested one when that was 0.
        sockaddr_storage local{};
        socklen_t size = sizeof local;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&local), &size);
        boundPort_ = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                                       : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
        return true;
    }

    int port() const { return boundPort_; }
    bool searchUnreachable() const { return unreachable_; }

    void initQuickGame() {
        // The handle stays joinable after the thread has ended, so one transport serves a single
        // search; another needs a new object.
        if (thread_.joinable()) return;  // one search, one opponent
        // Filled in before the thread starts, which lets the thread read it without a lock.
        me_ = localPlayer_ ? localPlayer_() : LocalPlayer{};
        thread_ = std::thread([this] { run(); });
    }

    void gameAction(int code) {
        // 10 reports the end of this side's match; 0 abandons the search and 1 leaves the
        // match: either way this side is done.
        if (code == 10) send({FrameKind::Finished});
        if (code != 0 && code != 1) return;
        // Set before stop_, so a thread that sees the stop also sees that this side left, and does
        // not report the peer as gone.
        leaving_ = true;
        stop_ = true;
        // If the thread has already closed the connection, nothing is sent and the peer sees the
        // stream end instead, which serve() treats like a Quit.
        send({FrameKind::Quit});
    }

    void broadcast(int type, std::string_view text) {
        Frame frame{FrameKind::Message};
        frame.type = type;
        frame.text = std::string(text);
        send(frame);
    }

private:
    void send(const Frame& frame) {
        const std::string bytes = encodeFrame(frame);
        // Heartbeats come from the transport thread and messages from the game's; the lock keeps
        // the bytes of two frames from mixing.
        std::lock_guard lock(sendMutex_);
        // Before a peer is found and after the end, frames are dropped, not kept for later.
        if (fd_ < 0) return;
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a broken connection into an error return; otherwise SIGPIPE would
            // end the game by default. A send may also take just part of the bytes.
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the reading side notices the broken connection
            sent += static_cast<std::size_t>(n);
        }
    }

    void closeConnection() {
        // Shared with send(), so no frame can go to a descriptor number that was closed and
        // perhaps given out again.
        std::lock_guard lock(sendMutex_);
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    void setConnection(int fd) {
        // Small frames leave at once instead of being held back to be joined with later ones.
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        std::lock_guard lock(sendMutex_);
        fd_ = fd;
    }

    int acceptOne() {
        pollfd waiting{listenFd_, POLLIN, 0};
        // A time-out gives -1 like a failure, and findPeer() then checks for a stop and tries
        // again.
        if (::poll(&waiting, 1, kPollMillis) <= 0) return -1;
        return ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    }

    int connectOnce() {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(endpoint_.port);
        // Looked up anew on each try, so a name that starts to resolve later is still found.
        if (getaddrinfo(endpoint_.address.c_str(), port.c_str(), &hints, &found) != 0 || !found) return -1;
        int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
        freeaddrinfo(found);
        return fd;
    }

    // Waits for the other side: accepts one on a listening side, connects on the other.
    bool findPeer() {
        // Limits the notice on stderr to one per search, though a try is made about every half
        // second.
        bool told = false;
        while (!stop_) {
            const int fd = endpoint_.listen ? acceptOne() : connectOnce();
            if (fd >= 0) {
                unreachable_ = false;
                setConnection(fd);
                return true;
            }
            if (!endpoint_.listen) {
                unreachable_ = true;
                if (!told) std::fprintf(stderr, "ronda: %s:%d does not answer yet; trying again\n",
                                        endpoint_.address.c_str(), endpoint_.port);
                told = true;
                std::this_thread::sleep_for(kRetryConnect);
            }
        }
        return false;
    }

    void run() {
        // False only when this side stopped searching, so there is no one to greet or to report as
        // gone.
        if (!findPeer()) return;
        if (endpoint_.listen && listenFd_ >= 0) {
            ::close(listenFd_);  // one opponent
            listenFd_ = -1;
        }
        Frame hello{FrameKind::Hello};
        hello.playerId = me_.id;
        hello.playerName = me_.name;
        hello.photo = me_.photo;
        // A picture the peer would refuse with the whole greeting is left out instead.
        if (encodeFrame(hello).size() > limits_.maxHelloBytes) hello.photo = "NULL";
        // Both sides greet without waiting for the other's greeting, so neither can hold up the
        // other.
        send(hello);
        serve();
        closeConnection();
        // The game hears of a departure only if a match had begun and this side did not end it.
        if (!seated_ || leaving_) return;
        // A peer that has reported its match finished is expected to go. The notice is held back
        // for the grace time, and dropped if this side stops meanwhile.
        if (peerFinished_) {
            const auto finished = Clock::now();
            while (!stop_ && secondsSince(finished) < limits_.finishedGraceSeconds)
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMillis));
            if (stop_) return;
        }
        deliver(kLeftMessage, kLeftPayload);
    }

    // Reads until the connection ends, breaks a rule, falls silent or this side leaves.
    void serve() {
        auto lastHeard = Clock::now(), lastBeat = Clock::now(), window = Clock::now();
        int inWindow = 0;
        char buffer[4096];
        while (!stop_) {
            if (secondsSince(lastBeat) >= limits_.heartbeatSeconds) {
                send({FrameKind::Heartbeat});
                lastBeat = Clock::now();
            }
            // Any received bytes count as a sign of life, not just heartbeats.
            if (secondsSince(lastHeard) > limits_.silenceSeconds) return;
            pollfd reading{fd_, POLLIN, 0};
            // Nothing to read within the wait: go round again, so that the stop, heartbeat and
            // silence checks keep running.
            if (::poll(&reading, 1, kPollMillis) <= 0) continue;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            lastHeard = Clock::now();
            reader_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            // One read can complete several frames, so the reader is emptied before the next wait.
            while (std::optional<Frame> frame = reader_.next()) {
                if (frame->kind == FrameKind::Quit) return;
                if (frame->kind == FrameKind::Heartbeat) continue;
                if (frame->kind == FrameKind::Finished) {
                    // Counts only after the greeting; an earlier one is ignored.
                    peerFinished_ = seated_;
                    continue;
                }
                if (!seated_) {
                    // The first frame that is neither Heartbeat nor Finished must be an acceptable
                    // greeting. A second greeting later fails the Message check below and ends the
                    // connection.
                    if (frame->kind != FrameKind::Hello || !acceptHello(*frame)) return;
                    continue;
                }
                if (frame->kind != FrameKind::Message || frame->text.size() > limits_.maxMessageBytes) return;
                // The count restarts with the first message that comes a second or more after the
                // window opened. With a limit of 20, the 21st message in one window ends the
                // connection.
                if (secondsSince(window) >= 1.0) {
                    window = Clock::now();
                    inWindow = 0;
                }
                if (++inWindow > limits_.maxMessagesPerSecond) return;
                deliver(frame->type, frame->text);
            }
            if (reader_.broken()) return;
        }
    }

    bool acceptHello(const Frame& hello) {
        // An id equal to this side's own is refused, as the two players could not be told apart.
        if (!isPrintableId(hello.playerId) || hello.playerId == me_.id) return false;
        if (hello.playerName.size() > kMaxNameBytes) return false;
        seated_ = true;
        // The larger allowance, if any, was for the greeting and its picture; frames from here on
        // are held to the message limit.
        reader_.setMaxBody(limits_.maxMessageBytes + 5);
        // The listening side passes true and the connecting side false, so the two copies agree on
        // the last argument without negotiating.
        if (const auto seat = nativeCallbacks().initGamePlay)
            seat(hello.playerId, hello.playerName, hello.photo, endpoint_.listen);
        return true;
    }

    void deliver(int type, const std::string& text) {
        // The sender is left empty and the text travels under the key "params".
        if (const auto received = nativeCallbacks().onChatReceived) received(type, "", {{"params", text}});
    }

    DirectEndpoint endpoint_;
    std::function<LocalPlayer()> localPlayer_;
    DirectTransportLimits limits_;
    LocalPlayer me_;
    FrameReader reader_;
    // Used by the creating thread until the search starts, then by the transport thread, and by
    // the destructor after the join.
    int listenFd_ = -1;
    int boundPort_ = 0;
    std::mutex sendMutex_;
    // Changed only under sendMutex_. The transport thread reads it in serve() without the lock,
    // because no other thread changes it while that one runs.
    int fd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> unreachable_{false};  // the joined game did not answer the last try
    std::atomic<bool> leaving_{false};
    // The transport thread's own.
    bool seated_ = false;
    // The peer sent Finished during the match, so the end of its connection is no surprise.
    bool peerFinished_ = false;
};

std::shared_ptr<DirectTransport> DirectTransport::create(const DirectEndpoint& endpoint,
                                                         std::function<LocalPlayer()> localPlayer, std::string& error,
                                                         DirectTransportLimits limits) {
    auto impl = std::make_unique<Impl>(endpoint, std::move(localPlayer), limits);
    // A listener is bound here, before any search, so a taken port is reported at once and port()
    // is valid on return. A connecting side is not tried until initQuickGame().
    if (endpoint.listen && !impl->bindListener(error)) return nullptr;
    return std::shared_ptr<DirectTransport>(new DirectTransport(std::move(impl)));
}

DirectTransport::DirectTransport(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
DirectTransport::~DirectTransport() = default;

int DirectTransport::port() const { return impl_->port(); }
void DirectTransport::initQuickGame() { impl_->initQuickGame(); }
void DirectTransport::gameAction(int code, int, int) { impl_->gameAction(code); }
void DirectTransport::broadcast(int type, std::string_view text) { impl_->broadcast(type, text); }
bool DirectTransport::searchUnreachable() const { return impl_->searchUnreachable(); }

}  // namespace host
