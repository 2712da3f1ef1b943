/*
 * Describes a desktop account, either from the system's user database for the running process or
 * from text in passwd format, and derives the name to show for it.
 */
#include "host/desktop_account.h"

#include "host/display_name.h"

#include <charconv>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace host {

std::optional<DesktopAccount> parsePasswdLine(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t colon = line.find(':', start);
        fields.push_back(line.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    // A passwd line has exactly seven fields, and empty ones count: "a:x:5::::" is accepted, while
    // "a:x:5" is not.
    if (fields.size() != 7 || fields[0].empty()) return std::nullopt;
    DesktopAccount account;
    const std::string_view uid = fields[2];
    const auto [end, ec] = std::from_chars(uid.data(), uid.data() + uid.size(), account.uid);
    // The number must fill the whole field: "1000x" stops early and "-1" does not parse as
    // unsigned, so both are refused.
    if (uid.empty() || ec != std::errc() || end != uid.data() + uid.size()) return std::nullopt;
    account.login = fields[0];
    account.gecos = fields[4];
    account.home = fields[5];
    return account;
}

std::optional<DesktopAccount> findPasswdAccount(std::istream& passwd, unsigned uid) {
    for (std::string line; std::getline(passwd, line);) {
        // Lines that do not parse are skipped, and the first match wins.
        if (auto account = parsePasswdLine(line); account && account->uid == uid) return account;
    }
    return std::nullopt;
}

std::optional<DesktopAccount> processAccount() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    // The entry's pointers lead into the buffer, so the texts are copied before it goes away; a
    // null field becomes empty.
    DesktopAccount account{found->pw_uid, found->pw_name ? found->pw_name : "", found->pw_gecos ? found->pw_gecos : "",
                           found->pw_dir ? found->pw_dir : ""};
    // "~" is the home the session gives, as for every desktop program.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') account.home = home;
    return account;
}

std::string accountDisplayName(const DesktopAccount& account) {
    // The full name ends at the first comma: "Player One,Room 4" gives "Player One". Without a
    // comma the whole field is used, and the login steps in when nothing showable is left.
    const std::string fullName = shownName(std::string_view(account.gecos).substr(0, account.gecos.find(',')));
    return fullName.empty() ? shownName(account.login) : fullName;
}

}  // namespace host
