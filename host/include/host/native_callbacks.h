#pragma once
// The game's native callbacks: what the host calls when something happens on its side. The
// game installs them at start-up; the host delivers them (callback_delivery.h).

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace host {

struct NativeCallbacks {
    // After a sign-in result was stored: refresh the profile. Delivered on the main thread.
    std::function<void()> refreshFBGame{};
    // The coin balance of the signed-in account. Delivered on the host thread.
    std::function<void(std::int64_t coins)> refreshFBCoins{};
    // The one-time sign-in reward. Delivered on the host thread.
    std::function<void(std::int64_t amount)> rewardcoins{};
    // An online opponent was found. Delivered on the host thread.
    std::function<void(const std::string& opponentId, const std::string& opponentName, const std::string& photo,
                       bool amFirst)>
        initGamePlay{};
    // An online message arrived; `values` holds the payload under "params". Delivered on the
    // host thread.
    std::function<void(int type, const std::string& sender, const std::map<std::string, std::string>& values)>
        onChatReceived{};
};

// Replaces the installed callbacks; a missing member is simply not called.
void installNativeCallbacks(NativeCallbacks callbacks);
NativeCallbacks nativeCallbacks();

}  // namespace host
