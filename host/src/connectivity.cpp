#include "host/connectivity.h"

#include "host/service_transport.h"
#include "host/settings.h"

#include "engine/log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace host {

namespace {

// Whether the online service takes a connection, probed off the asking thread: the menu asks
// every few seconds on the main thread, and a probe of a host that drops packets would hold
// it for the whole time-out. Each question answers what the last probe found and starts the
// next probe unless one is under way; a new address starts from "not reachable".
class ServiceProbe {
public:
    ~ServiceProbe() {
        if (worker_.joinable()) worker_.join();
    }

    bool lastAnswer(const ServiceAddress& address) {
        std::lock_guard lock(mutex_);
        if (address.host != address_.host || address.port != address_.port) {
            address_ = address;
            reachable_ = false;
        }
        if (!probing_) {
            probing_ = true;
            // The previous probe has left its last locked step: joining it cannot wait long.
            if (worker_.joinable()) worker_.join();
            worker_ = std::thread([this, address] {
                const bool reachable = serviceReachable(address, kTimeout);
                std::lock_guard done(mutex_);
                if (address.host == address_.host && address.port == address_.port) reachable_ = reachable;
                probing_ = false;
            });
        }
        return reachable_;
    }

private:
    static constexpr std::chrono::milliseconds kTimeout{1500};
    std::mutex mutex_;
    ServiceAddress address_;
    bool reachable_ = false;
    bool probing_ = false;
    std::thread worker_;
};

ServiceProbe& serviceProbe() {
    static ServiceProbe probe;
    return probe;
}

}  // namespace

bool hasOnlineInterface(const ifaddrs* interfaces) {
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
        // An interface without an address (or with only a link-layer one) carries no traffic.
        if (!entry->ifa_addr) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) return true;
    }
    return false;
}

bool isConnected() {
    const Settings current = settings();
    if (current.connected) return *current.connected;
    if (current.onlineService) return serviceProbe().lastAnswer(*current.onlineService);
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        engine::log::warn("host: cannot list the network interfaces: {}", std::strerror(errno));
        return false;
    }
    const bool online = hasOnlineInterface(interfaces);
    freeifaddrs(interfaces);
    return online;
}

}  // namespace host
