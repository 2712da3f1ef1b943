#pragma once
// Sign-in as the game calls it. On the desktop the player signs in with their own desktop
// account: the host stores the account's identifier, name and picture under the game's
// signed-in keys, marks the player signed in, then delivers the profile refresh on the main
// thread and the one-time reward from the host thread (callback_delivery.h). Each call is also
// recorded (call_record.h). Called on the main thread.

#include "host/desktop_account.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace host {

// Where the sign-in takes the account from; tests give their own.
struct SignInSources {
    // Empty: the account this process runs as (processAccount()).
    std::function<std::optional<DesktopAccount>()> account{};
    std::filesystem::path accountsServiceIcons = "/var/lib/AccountsService/icons";
    std::filesystem::path machineIdFile = "/etc/machine-id";
    // The reward paid for signing in; empty or not above 0 pays none.
    std::function<std::int64_t()> rewardAmount{};
    // The side, in pixels, the picture is scaled down to.
    int pictureSide = 128;
};
void setSignInSources(SignInSources sources);
SignInSources signInSources();

// Signs in; an account that cannot be found leaves the player as they were.
void nLoginFB();
// Forgets the picture and the signed-in state; the game then goes back to the anonymous
// identity.
void nLogoutFB();

}  // namespace host
