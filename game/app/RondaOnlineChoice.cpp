/*
 * Settles on one endpoint string from three sources in order of precedence, collecting a warning
 * for each malformed value passed over on the way.
 */
#include "app/RondaOnlineChoice.h"

#include "host/direct_transport.h"
#include "host/service_address.h"

#include <fmt/format.h>

bool isOnlineChoice(std::string_view text) {
    return host::parseDirectEndpoint(text) || host::parseOnlineServiceChoice(text);
}

RondaOnlineChoice chooseOnline(std::string_view flag, const char* environment, const sdk::ConfigValues& document) {
    RondaOnlineChoice choice;
    // The flag is taken without a parse; installRondaTransport refuses a form it cannot read.
    if (!flag.empty()) {
        choice.online = flag;
        return choice;
    }
    // An empty value is no choice; a bad one is said and the next source asked.
    const auto take = [&](std::string_view value, const std::string& source) {
        if (value.empty()) return false;
        if (host::parseHostPort(value)) {
            choice.online = "server:" + std::string(value);
            return true;
        }
        // With a bad variable and a good document value, both fields come back filled: the
        // document's address and the variable's complaint. Two bad values share one warning,
        // joined by "; ".
        if (!choice.warning.empty()) choice.warning += "; ";
        choice.warning += fmt::format("{} is \"{}\", not HOST:PORT", source, value);
        return false;
    };
    if (environment && take(environment, kOnlineServerVariable)) return choice;
    if (const auto found = document.find(kOnlineServerKey); found != document.end())
        take(found->second.asString(), fmt::format("the configuration document's {}", kOnlineServerKey));
    return choice;
}
