#pragma once
// The person's own desktop account, which the desktop host signs in with: its entry in the
// passwd database, and the display name the game shows for it.

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct DesktopAccount {
    unsigned uid = 0;
    std::string login;
    std::string gecos;  // the comment field; its first comma-separated field is the full name
    std::string home;
};

// One line of a passwd file (name:password:uid:gid:gecos:home:shell); nothing for a line
// that is not such an entry.
std::optional<DesktopAccount> parsePasswdLine(std::string_view line);
// The entry of `uid` in a passwd file.
std::optional<DesktopAccount> findPasswdAccount(std::istream& passwd, unsigned uid);
// The account this process runs as, from the system's passwd database; its home is $HOME
// when that is an absolute path.
std::optional<DesktopAccount> processAccount();

// The full name (first field of the comment), else the login name, as the name labels show it.
std::string accountDisplayName(const DesktopAccount& account);

}  // namespace host
