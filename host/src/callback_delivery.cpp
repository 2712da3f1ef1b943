/*
 * Carries results back to the game by calling its installed callbacks on the right thread. The
 * profile refresh goes through the engine's main-thread queue, while coins, rewards, match starts
 * and chat go through the host thread. Each callback is looked up when its delivery runs, not when
 * it is posted, so one installed or replaced in between is the one that counts.
 */
#include "host/callback_delivery.h"

#include "host/host_thread.h"
#include "host/native_callbacks.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"

#include <atomic>

namespace host {
namespace {

std::atomic<engine::MainThreadQueue*> replacementQueue{nullptr};

engine::MainThreadQueue& mainThreadQueue() {
    // Loaded once, so that a concurrent reset to null cannot slip in between the test and the use.
    if (auto* queue = replacementQueue.load()) return *queue;
    return engine::Director::getInstance()->getScheduler()->getMainThreadQueue();
}

// True means that the delivery was queued, not that a callback ran; a callback found missing later
// is just logged.
bool postToHost(const char* callback, std::function<void()> delivery) {
    if (hostThread().post(std::move(delivery))) return true;
    engine::log::warn("host: {} not delivered: the host thread is not running", callback);
    return false;
}

void notInstalled(const char* callback) { engine::log::debug("host: no {} callback installed", callback); }

}  // namespace

void setMainThreadQueue(engine::MainThreadQueue* queue) { replacementQueue.store(queue); }

// Returns true even if no callback turns out to be installed.
bool deliverProfileRefresh() {
    mainThreadQueue().post([] {
        if (const auto callback = nativeCallbacks().refreshFBGame) return callback();
        notInstalled("refreshFBGame");
    });
    return true;
}

bool deliverCoins(std::int64_t coins) {
    return postToHost("refreshFBCoins", [coins] {
        if (const auto callback = nativeCallbacks().refreshFBCoins) return callback(coins);
        notInstalled("refreshFBCoins");
    });
}

bool deliverRewardCoins(std::int64_t amount) {
    return postToHost("rewardcoins", [amount] {
        if (const auto callback = nativeCallbacks().rewardcoins) return callback(amount);
        notInstalled("rewardcoins");
    });
}

bool deliverGamePlay(std::string opponentId, std::string opponentName, std::string photo, bool amFirst) {
    // The strings are captured by copy because the delivery runs after this function may have
    // returned.
    return postToHost("initGamePlay", [=] {
        if (const auto callback = nativeCallbacks().initGamePlay) return callback(opponentId, opponentName, photo, amFirst);
        notInstalled("initGamePlay");
    });
}

bool deliverChat(int type, std::string sender, std::map<std::string, std::string> values) {
    return postToHost("onChatReceived", [type, sender = std::move(sender), values = std::move(values)] {
        if (const auto callback = nativeCallbacks().onChatReceived) return callback(type, sender, values);
        notInstalled("onChatReceived");
    });
}

}  // namespace host
