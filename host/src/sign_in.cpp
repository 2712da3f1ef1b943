/*
 * Signs the player in from a desktop account and keeps the result in UserDefault. Login works on a
 * copy of the configured sources, stores the identifier, name and picture, then sets the signed-in
 * flag, and only after that delivers the profile refresh and any reward. Logout resets the picture
 * and the flag but leaves the identifier and name stored.
 */
#include "host/sign_in.h"

#include "host/account_identifier.h"
#include "host/account_picture.h"
#include "host/call_record.h"
#include "host/callback_delivery.h"

#include "engine/log.h"
#include "engine/user_default.h"

#include <fstream>
#include <mutex>

namespace host {
namespace {

// The game's keys of the signed-in state.
constexpr const char* kSignedInKey = "FB_AUTH_OK";
constexpr const char* kIdKey = "FPRFLID_FACE_2";
constexpr const char* kNameKey = "FPRFLNM_FACE_2";
constexpr const char* kPictureKey = "FPRFLPC";
constexpr const char* kNoPicture = "NULL";

std::mutex sourcesMutex;
SignInSources currentSources;

// Takes the first line only; a missing or empty file gives an empty id, not an error.
std::string machineId(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string id;
    std::getline(in, id);
    return id;
}

}  // namespace

void setSignInSources(SignInSources replacement) {
    std::lock_guard lock(sourcesMutex);
    currentSources = std::move(replacement);
}

SignInSources signInSources() {
    std::lock_guard lock(sourcesMutex);
    return currentSources;
}

void nLoginFB() {
    recordHostCall({"nLoginFB", {}});
    // Copied so that the account and reward callbacks run without sourcesMutex held; one of them
    // may call setSignInSources without deadlock.
    const SignInSources from = signInSources();
    const std::optional<DesktopAccount> account = from.account ? from.account() : processAccount();
    if (!account) {
        engine::log::warn("sign-in: the desktop account cannot be read; the player stays anonymous");
        return;
    }
    engine::UserDefault& store = *engine::UserDefault::getInstance();
    store.setStringForKey(kIdKey, accountIdentifier(*account, machineId(from.machineIdFile), installationSalt()));
    store.setStringForKey(kNameKey, accountDisplayName(*account));
    store.setStringForKey(kPictureKey, accountPictureBase64(*account, from.accountsServiceIcons, from.pictureSide));
    // Last, so that a sign-in cut short is no sign-in.
    store.setStringForKey(kSignedInKey, "true");

    deliverProfileRefresh();
    // An unset rewardAmount counts as 0, and zero or negative amounts deliver nothing.
    if (const std::int64_t amount = from.rewardAmount ? from.rewardAmount() : 0; amount > 0) deliverRewardCoins(amount);
}

void nLogoutFB() {
    recordHostCall({"nLogoutFB", {}});
    engine::UserDefault& store = *engine::UserDefault::getInstance();
    store.setStringForKey(kPictureKey, kNoPicture);
    store.setStringForKey(kSignedInKey, "false");
}

}  // namespace host
