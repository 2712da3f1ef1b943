#pragma once
// Whether the desktop is online: a network interface other than loopback is up, running and
// has an internet address; when play goes through an online service, whether that service
// took a connection at the last probe (probed in the background, so that asking never waits).
// The settings can force the answer.

struct ifaddrs;

namespace host {

bool isConnected();

// The decision over a getifaddrs() list, on its own so that it can be checked on any list.
bool hasOnlineInterface(const ifaddrs* interfaces);

}  // namespace host
