#pragma once
// The signed-in identifier of a desktop account: stable for that account on that machine for
// the life of the installation, revealing neither the login name nor the machine id. It is an
// HMAC-SHA-256 of the machine id, uid and login, keyed by a random salt made once per
// installation and kept in the preference store.

#include "host/desktop_account.h"

#include <string>
#include <string_view>

namespace host {

inline constexpr const char* kIdentifierSaltKey = "HOST_ACCOUNT_SALT";

// 32 lowercase hex digits.
std::string accountIdentifier(const DesktopAccount& account, std::string_view machineId, std::string_view salt);

// The installation's salt, made (from the system's random device) and stored on first use.
std::string installationSalt();

}  // namespace host
