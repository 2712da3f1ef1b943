#pragma once
// What the service tests run against: a redis-server and ronda-server instances started on
// free loopback ports and stopped at the end, and a scripted protocol client.

#include "host/service_wire.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace servicetest {

using namespace std::chrono_literals;

// A free loopback TCP port (bound once and released).
unsigned short freePort();

// A child process, stopped (SIGTERM, then SIGKILL) when this goes.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }
    // Starts argv; with captureOutput, its standard output is readable through readLine.
    bool start(const std::vector<std::string>& argv, bool captureOutput);
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Signals it and waits for it; its exit status (or -signal).
    int stop(int signal = 15, std::chrono::milliseconds patience = 3000ms);
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
};

class Redis {
public:
    Redis();
    bool start();
    void stop() { process_.stop(); }
    unsigned short port() const { return port_; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    // One command's reply as text (an integer in decimal; empty for nil or an error).
    std::string query(const std::vector<std::string>& argv) const;

private:
    unsigned short port_;
    Child process_;
};

class Server {
public:
    // Starts ronda-server on a free loopback port; false when it did not say where it listens.
    bool start(const Redis& redis, const std::string& instance, std::vector<std::string> extra = {});
    int stop(int signal = 15) { return process_.stop(signal); }
    unsigned short port() const { return port_; }

private:
    unsigned short port_ = 0;
    Child process_;
};

// A client that speaks the frames by hand, blocking with timeouts.
class Client {
public:
    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() { close(); }

    bool connect(unsigned short port);
    void close();
    bool sendRaw(const std::string& bytes);
    bool send(host::wire::Op op, std::vector<std::string> fields = {}) { return sendRaw(host::wire::encode({op, std::move(fields)})); }
    // The next frame, skipping Pong and Ack unless asked for; nothing on timeout or close.
    std::optional<host::wire::Frame> next(std::chrono::milliseconds timeout = 5000ms, bool keepAcks = false);
    // The next frame of that op, dropping others up to it.
    std::optional<host::wire::Frame> expect(host::wire::Op op, std::chrono::milliseconds timeout = 5000ms);
    // True when the service closed the connection (with or without a Close frame) in time.
    bool closedWithin(std::chrono::milliseconds timeout);

    // Handshake as player `id`; the session token.
    std::string hello(const std::string& id, const std::string& name = "name", const std::string& photo = "NULL");
    // Looks for a game and waits for the pairing; the Paired frame.
    std::optional<host::wire::Frame> pairedWithin(std::chrono::milliseconds timeout = 5000ms) {
        return expect(host::wire::Op::Paired, timeout);
    }
    // Sends a match message with the next sequence number.
    bool message(const std::string& match, int type, const std::string& payload) {
        return send(host::wire::Op::Send, {match, std::to_string(++sequence_), std::to_string(type), payload});
    }
    long long sequence() const { return sequence_; }
    const std::string& token() const { return token_; }

private:
    int fd_ = -1;
    host::wire::FrameReader reader_;
    std::string token_;
    long long sequence_ = 0;
};

// Two clients paired through the given servers: `dealer` waited first and deals.
struct Pair {
    Client dealer;
    Client other;
    std::string match;
    bool make(unsigned short dealerPort, unsigned short otherPort, const std::string& tag);
};

}  // namespace servicetest
