// ronda-server: the matchmaking and relay service for online quick games. Its shared state
// lives in Redis, so several instances behind one address serve one pool of players; given
// several Redis servers, the pairs' keys are spread over them and the first keeps the queue
// (from three servers on, nothing else).

#include "host/service_address.h"
#include "server/service.h"

#include <asio.hpp>

#include <cctype>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: ronda-server --listen ADDRESS:PORT --redis redis://HOST:PORT [--redis redis://HOST:PORT ...]\n"
    "                    [--instance NAME] [--verbose]\n"
    "\n"
    "Pairs players who ask for a quick game and relays the messages of each pair.\n"
    "  --listen ADDRESS:PORT    address to accept players on (port 0: any free port)\n"
    "  --redis redis://HOST:PORT  a Redis server that all instances share; repeated, the servers\n"
    "                           share the pairs out and the first also keeps the waiting queue\n"
    "                           (from three servers on, only the queue); every instance must\n"
    "                           list them in the same order\n"
    "  --instance NAME          this instance's name, unique among the instances (default: host-pid)\n"
    "  --verbose                log connections, pairings and departures\n"
    "  --help                   show this text\n"
    "It prints the address it listens on, and stops cleanly on SIGTERM or SIGINT.\n";

// Prints the message and returns 2, the status for a bad command line, so that main can write
// `return fail(...)`. A service that cannot start gives 1 instead.
int fail(const std::string& message) {
    std::cerr << "ronda-server: " << message << "\n";
    return 2;
}

// Joins host name and process id, so that processes on one host differ: host "alpha" with id 4120
// gives "alpha-4120". The buffer starts zeroed and its last byte is never offered to gethostname,
// so a cut-off name still ends in a null. Without a host name the first part is "instance".
std::string defaultInstance() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) name[0] = 0;
    return std::string(name[0] ? name : "instance") + "-" + std::to_string(getpid());
}

// Accepts 1 to 64 characters. The cast is needed because isalnum is undefined for negative values,
// which a plain char can hold.
bool validInstance(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

std::string redisList(const std::vector<host::ServiceAddress>& shards) {
    std::string list;
    for (const auto& shard : shards) list += (list.empty() ? "" : " ") + shard.host + ":" + std::to_string(shard.port);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    std::string listen;
    std::vector<std::string> redis;
    server::ServiceOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the argument after the current option and moves `i` onto it, so the loop doesn't
        // read it again as an option. Returns false when the option is the last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--listen") {
            if (!value(listen)) return fail("--listen needs ADDRESS:PORT");
        } else if (arg == "--redis") {
            // Each use appends an entry. The order given must be kept, since the first server has
            // the queue.
            if (!value(redis.emplace_back())) return fail("--redis needs redis://HOST:PORT");
        } else if (arg == "--instance") {
            if (!value(options.instance)) return fail("--instance needs a name");
            // An empty name is refused here, so an empty options.instance after the loop can only
            // mean that the option was not given.
            if (!validInstance(options.instance)) return fail("bad instance name '" + options.instance + "' (letters, digits, - _ . only)");
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            return fail("unknown option '" + std::string(arg) + "' (see --help)");
        }
    }
    if (listen.empty() || redis.empty()) return fail("--listen and --redis are required (see --help)");

    // The listening address is parsed with port 0 allowed, for a free port.
    std::optional<host::ServiceAddress> where = host::parseHostPort(listen);
    if (!where && listen.size() > 2 && listen.ends_with(":0")) {
        std::string address = listen.substr(0, listen.size() - 2);
        if (address.size() > 2 && address.front() == '[' && address.back() == ']') address = address.substr(1, address.size() - 2);
        where = host::ServiceAddress{address, 0};
    }
    if (!where) return fail("bad --listen address '" + listen + "' (ADDRESS:PORT)");
    asio::error_code error;
    // make_address reads numeric addresses and resolves no names, so "localhost" is replaced by
    // its IPv4 address first.
    const auto address = asio::ip::make_address(where->host == "localhost" ? "127.0.0.1" : where->host, error);
    if (error) return fail("bad --listen address '" + where->host + "' (a numeric IPv4 or IPv6 address)");
    options.listen = {address, where->port};
    for (const auto& url : redis) {
        const auto store = host::parseRedisAddress(url);
        if (!store) return fail("bad --redis address '" + url + "' (redis://HOST:PORT)");
        options.shards.push_back(*store);
    }
    if (options.instance.empty()) options.instance = defaultInstance();

    // Declared before the service and the signal set, which both use it, so that it is destroyed
    // after them.
    asio::io_context io;
    server::Service service(io, options);
    // start returns an empty string on success, otherwise the problem to print.
    if (auto problem = service.start(); !problem.empty()) {
        std::cerr << "ronda-server: " << problem << "\n";
        return 1;
    }
    // Signals are caught before the listening line is printed, so whoever waits for that line may
    // send SIGTERM straight away.
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const asio::error_code& error, int) {
        // An error means that the wait itself was cancelled, not that a signal came.
        if (!error) service.stop();
    });
    // Asks the service for the port really bound, which differs from the option when port 0 was
    // given. std::endl flushes, so a reader on a pipe gets the line at once.
    const auto bound = service.localEndpoint();
    std::cout << "ronda-server " << options.instance << ": listening on " << bound.address().to_string() << ":"
              << bound.port() << ", Redis at " << redisList(options.shards) << std::endl;
    io.run();
    return 0;
}
