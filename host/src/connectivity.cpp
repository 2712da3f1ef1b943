#include "host/connectivity.h"

#include "host/service_transport.h"
#include "host/settings.h"

#include "engine/log.h"

#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace host {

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
    // Asked on the main thread every few seconds: a service that does not answer at once is
    // taken as out of reach rather than holding the menu.
    if (current.onlineService) return serviceReachable(*current.onlineService, std::chrono::milliseconds(300));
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
