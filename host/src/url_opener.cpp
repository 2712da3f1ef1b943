/*
 * Opens web addresses in the desktop's browser through xdg-open. openUrl first puts the address
 * through isOpenableUrl, then hands the command line to the replacement starter if one is set,
 * else to spawnReaped.
 */
#include "host/url_opener.h"

#include "host/child_process.h"

#include "engine/log.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace host {
namespace {

constexpr const char* kOpener = "xdg-open";

std::mutex starterMutex;
ProgramStarter replacementStarter;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // The casts are needed because std::tolower is undefined for negative values, which
               // a plain char holding a non-ASCII byte can be.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool isOpenableUrl(std::string_view address) {
    std::string_view rest;
    if (startsWithIgnoringCase(address, "https://")) {
        rest = address.substr(8);
    } else if (startsWithIgnoringCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    // A host is needed, and spaces or control characters have no place in an address.
    if (rest.empty() || rest.front() == '/') return false;
    // Bytes from 0x80 up pass, so UTF-8 text in an address is accepted.
    return std::all_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte != 0x7f;
    });
}

bool openUrl(std::string_view address) {
    if (!isOpenableUrl(address)) {
        engine::log::warn("host: not opening {:?}: only http and https addresses are opened", address);
        return false;
    }
    ProgramStarter starter;
    {
        // The starter is copied under the lock but called after it is released, so it may itself
        // call setProgramStarter.
        std::lock_guard lock(starterMutex);
        starter = replacementStarter;
    }
    const std::vector<std::string> argv{kOpener, std::string(address)};
    const bool started = starter ? starter(argv) : spawnReaped(argv).has_value();
    if (started) engine::log::info("host: opening {:?}", address);
    return started;
}

// An empty starter brings back spawnReaped.
void setProgramStarter(ProgramStarter starter) {
    std::lock_guard lock(starterMutex);
    replacementStarter = std::move(starter);
}

}  // namespace host
