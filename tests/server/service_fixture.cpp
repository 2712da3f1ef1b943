/*
 * Runs real redis-server and ronda-server processes on loopback ports and talks to the service in
 * wire frames over plain sockets. Child forks and execs a program and can pipe its output back;
 * Redis and Server each hold one but learn differently that it is ready, Redis by retrying a
 * connection and Server by reading the line that names its port. In Client, next turns received
 * bytes into frames, expect filters what next gives, and hello waits through expect. Pair takes
 * two clients through connect, hello and search in a fixed order.
 */
#include "service_fixture.h"

#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace servicetest {

// The port in the zeroed address stays 0, so bind lets the system choose one and getsockname reads
// back which.
unsigned short freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// True means only that the fork worked. If the program cannot be executed, the child ends with
// status 127.
bool Child::start(const std::vector<std::string>& argv, bool captureOutput) {
    int pipeFds[2] = {-1, -1};
    if (captureOutput && ::pipe(pipeFds) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
        if (captureOutput) {
            ::dup2(pipeFds[1], 1);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
        } else {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
        }
        // execvp wants a null-terminated array of non-const pointers. They point into argv's
        // strings, which stay in place until exec replaces the process.
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    // The parent gives up its write end; while it held one, reading would never report end of
    // output after the child exits.
    if (captureOutput) {
        ::close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    return pid_ > 0;
}

// Bytes read past a newline stay in buffered_ for later calls: after a chunk "a\nb\nc", two calls
// give "a" and "b", and "c" waits for its newline. Gives nothing on timeout, end of output or when
// output was not captured.
std::optional<std::string> Child::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto newline = buffered_.find('\n'); newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Also keeps a negative wait from reaching poll, which would take it as no limit at all.
        if (left.count() <= 0 || out_ < 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char chunk[512];
        const auto n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

// An exit with status 3 gives 3, a death by SIGKILL gives -9. Without a child it returns 0 at
// once, so the destructor can follow an explicit stop.
int Child::stop(int signal, std::chrono::milliseconds patience) {
    if (pid_ <= 0) return 0;
    ::kill(pid_, signal);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // With WNOHANG, waitpid gives 0 while the child still runs. SIGKILL cannot be caught, so the
    // blocking wait after it ends.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    // Once reaped, the pid may be given to another process, so it must not be signalled again.
    pid_ = -1;
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The port is chosen once per object, so a stop and a new start bring Redis back at the URL the
// servers already have.
Redis::Redis() : port_(freePort()) {}

bool Redis::start() {
    // Persistence is off, so a restarted Redis comes back empty. Without daemonizing, the forked
    // process is the server itself and stop signals the right pid.
    if (!process_.start({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                         "--appendonly", "no", "--daemonize", "no", "--loglevel", "warning"},
                        false))
        return false;
    Client probe;
    // Up to 200 tries 10ms apart, about two seconds of pauses.
    for (int i = 0; i < 200; ++i) {
        if (probe.connect(port_)) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::string Redis::query(const std::vector<std::string>& argv) const {
    redisContext* context = redisConnect("127.0.0.1", port_);
    if (!context || context->err) {
        // hiredis can hand back a context that carries an error, and that one still has to be
        // freed.
        if (context) redisFree(context);
        return {};
    }
    std::vector<const char*> args;
    std::vector<size_t> lengths;
    // Explicit lengths let an argument be empty or hold spaces and zero bytes.
    for (const auto& arg : argv) {
        args.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    auto* reply = static_cast<redisReply*>(redisCommandArgv(context, static_cast<int>(args.size()), args.data(), lengths.data()));
    std::string text;
    if (reply && reply->type == REDIS_REPLY_INTEGER) text = std::to_string(reply->integer);
    if (reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS)) text.assign(reply->str, reply->len);
    if (reply) freeReplyObject(reply);
    redisFree(context);
    return text;
}

bool Server::start(const Redis& redis, const std::string& instance, std::vector<std::string> extra) {
    std::vector<std::string> argv{RONDA_BINARY_DIR "/apps/ronda-server", "--listen", "127.0.0.1:0", "--redis",
                                  redis.url(), "--instance", instance};
    // Extra arguments come last, so a further --redis follows the one for `redis`.
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (!process_.start(argv, true)) return false;
    const auto line = process_.readLine(5000ms);
    if (!line) return false;
    const auto at = line->find("listening on 127.0.0.1:");
    if (at == std::string::npos) return false;
    port_ = static_cast<unsigned short>(std::stoi(line->substr(at + 23)));
    return port_ != 0;
}

bool Client::connect(unsigned short port) {
    // Allows reconnecting with the same object; the token and the sequence number carry over.
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close();
        return false;
    }
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A fresh reader drops any half-received frame of the previous connection.
    reader_ = host::wire::FrameReader(1 << 24);
    return true;
}

void Client::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool Client::sendRaw(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to a
        // closed connection into an error instead of a SIGPIPE that would end the test process.
        const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<host::wire::Frame> Client::next(std::chrono::milliseconds timeout, bool keepAcks) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        host::wire::Frame frame;
        // The reader is emptied before polling, since one recv can bring several frames and poll
        // knows nothing of bytes already taken. Skipped frames do not extend the deadline.
        if (reader_.next(frame) == host::wire::FrameReader::Result::Frame) {
            if (frame.op == host::wire::Op::Pong || (!keepAcks && frame.op == host::wire::Op::Ack)) continue;
            return frame;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || fd_ < 0) return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char chunk[16384];
        const auto n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return std::nullopt;
        reader_.append(chunk, static_cast<std::size_t>(n));
    }
}

// One deadline covers all the frames looked at. Those dropped are gone for later calls, and a Pong
// cannot be awaited here because next discards it.
std::optional<host::wire::Frame> Client::expect(host::wire::Op op, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        auto frame = next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
                          op == host::wire::Op::Ack);
        if (!frame) return std::nullopt;
        if (frame->op == op) return frame;
    }
    return std::nullopt;
}

bool Client::closedWithin(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char chunk[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        // Short waits let the loop recheck its deadline. Data still arriving is thrown away; an
        // orderly end and a reset both count as closed.
        if (::poll(&p, 1, 50) <= 0) continue;
        const auto n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return true;
    }
    return false;
}

std::string Client::hello(const std::string& id, const std::string& name, const std::string& photo) {
    send(host::wire::Op::Hello, {std::string(host::wire::kMagic), std::to_string(host::wire::kVersion), id, name, photo});
    const auto welcome = expect(host::wire::Op::Welcome);
    // An empty token stands for a failed handshake, which is what callers test.
    token_ = welcome && !welcome->fields.empty() ? welcome->fields[0] : "";
    return token_;
}

bool Pair::make(unsigned short dealerPort, unsigned short otherPort, const std::string& tag) {
    if (!dealer.connect(dealerPort) || dealer.hello(tag + "-dealer").empty()) return false;
    dealer.send(host::wire::Op::Quick);
    // The dealer must be waiting before the other asks.
    std::this_thread::sleep_for(100ms);
    if (!other.connect(otherPort) || other.hello(tag + "-other").empty()) return false;
    other.send(host::wire::Op::Quick);
    const auto a = dealer.pairedWithin();
    const auto b = other.pairedWithin();
    // Field 1 is the match id and must agree on both sides; field 5 is "1" for the side that
    // deals.
    if (!a || !b || a->fields.size() != 6 || b->fields.size() != 6 || a->fields[1] != b->fields[1]) return false;
    match = a->fields[1];
    return a->fields[5] == "1" && b->fields[5] == "0";
}

}  // namespace servicetest
