#pragma once
// Addresses of the online service and of its store, as given on a command line or in a
// setting: "HOST:PORT" (a bracketed "[::1]:PORT" for IPv6) and "redis://HOST:PORT".
// Header-only, so that the service shares it without linking the host.

#include <optional>
#include <string>
#include <string_view>

namespace host {

struct ServiceAddress {
    std::string host;
    unsigned short port = 0;
};

// "HOST:PORT" with a port from 1 to 65535; nothing for anything else.
inline std::optional<ServiceAddress> parseHostPort(std::string_view text) {
    std::string_view host;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return std::nullopt;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.find(':') != std::string_view::npos) return std::nullopt;
    }
    if (host.empty() || port.empty() || port.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return ServiceAddress{std::string(host), static_cast<unsigned short>(value)};
}

// "redis://HOST:PORT"; nothing for another scheme or a bad host or port.
inline std::optional<ServiceAddress> parseRedisAddress(std::string_view text) {
    constexpr std::string_view scheme = "redis://";
    if (text.substr(0, scheme.size()) != scheme) return std::nullopt;
    return parseHostPort(text.substr(scheme.size()));
}

// The game's online choice "server:HOST:PORT"; nothing for any other form.
inline std::optional<ServiceAddress> parseOnlineServiceChoice(std::string_view text) {
    constexpr std::string_view prefix = "server:";
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    return parseHostPort(text.substr(prefix.size()));
}

}  // namespace host
