/*
 * Carries host events into the game once install() has handed the callbacks over. Preference
 * writes happen at once in the calling thread, while work on scenes and shared game state is
 * queued through onMainThread(). The queued work looks up the follow-up or the online table only
 * when it runs, so it meets whatever is in place at that moment.
 */
#include "base/ZMNativeCallbacks.h"

#include "base/ZMOnlineTable.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/user_default.h"
#include "host/native_callbacks.h"

#include <mutex>
#include <utility>

namespace {

constexpr const char* kSignInRewardKey = "FB_AUTH_REWARD";
constexpr const char* kNoValue = "NULL";
constexpr int kMainLayerTag = 2022;

// Set at start-up on the main thread, read from host threads.
std::mutex followUpsMutex;
ZMNativeCallbacks::FollowUps followUps;

// Returns a copy, so the lock is released before a follow-up runs; one that called setFollowUps()
// under the lock would block on itself.
ZMNativeCallbacks::FollowUps currentFollowUps() {
    std::lock_guard lock(followUpsMutex);
    return followUps;
}

// Paid unless nothing is stored or the stored amount reads as 0. A value this version cannot
// read (an older version's form) counts as paid: a second reward is worse than none.
bool signInRewardPaid() {
    if (engine::UserDefault::getInstance()->getStringForKey(kSignInRewardKey, kNoValue) == kNoValue) return false;
    // The fallback of -1 is not 0, so a value that falls back to it counts as paid.
    return ZMSharedPrefs::getLong(kSignInRewardKey, -1) != 0;
}

void onMainThread(std::function<void()> work) {
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

}  // namespace

namespace ZMNativeCallbacks {

void setFollowUps(FollowUps replacement) {
    std::lock_guard lock(followUpsMutex);
    followUps = std::move(replacement);
}

void install() {
    host::NativeCallbacks callbacks;
    callbacks.refreshFBGame = refreshFBGame;
    callbacks.refreshFBCoins = refreshFBCoins;
    callbacks.rewardcoins = rewardcoins;
    callbacks.initGamePlay = initGamePlay;
    callbacks.onChatReceived = onChatReceived;
    host::installNativeCallbacks(std::move(callbacks));
}

void refreshFBGame() {
    if (const auto refresh = currentFollowUps().initFacebookProfile) refresh();
}

void refreshFBCoins(std::int64_t coins) {
    if (coins <= 0) return;
    // Stored before the refresh is queued, so the coin display does not run ahead of the new
    // balance.
    ZMSharedPrefs::storeLong(ZMShared::ON_COINS, coins);
    onMainThread([] {
        if (const auto update = currentFollowUps().onUpdateLabelCoins) update(false);
    });
}

void rewardcoins(std::int64_t amount) {
    // Two host threads asking at once must not both find the reward unpaid.
    static std::mutex rewardMutex;
    std::lock_guard lock(rewardMutex);
    if (amount <= 0 || signInRewardPaid()) return;
    // Stored under the same lock as the check and before the reward is queued, so a second call
    // finds it paid even if the main thread has not yet run the follow-up.
    ZMSharedPrefs::storeLong(kSignInRewardKey, amount);
    onMainThread([amount] {
        if (const auto reward = currentFollowUps().onRewardCoins) reward(amount);
    });
}

void initGamePlay(const std::string& opponentId, const std::string& opponentName, const std::string& photo,
                  bool amFirst) {
    // Captures copies, because the referenced arguments may be gone by the time the main thread
    // runs this.
    onMainThread([opponentId, opponentName, photo, amFirst] {
        ZMOnlineTable* table = findOnlineTable();
        ZMShared& shared = *ZMShared::getInstance();
        // One opponent per table: a second one would deal to three.
        if (!table || shared.onlinePlaying) return;
        shared.opponentId = opponentId;
        shared.opponentName = opponentName;
        shared.firstPlayerId = amFirst ? shared.myPlayerId : opponentId;
        // Puts the first player ahead of the other, matching firstPlayerId. It appends, so the
        // pair leads dealOrder only if the list was empty before.
        if (amFirst) shared.dealOrder.insert(shared.dealOrder.end(), {shared.myPlayerId, opponentId});
        else shared.dealOrder.insert(shared.dealOrder.end(), {opponentId, shared.myPlayerId});
        // The text "NULL" means no photo; opponentPhoto then keeps its earlier value.
        if (photo != "NULL") shared.opponentPhoto = photo;
        table->initGamePlay();
    });
}

void onChatReceived(int type, const std::string& /*sender*/, const std::map<std::string, std::string>& values) {
    const auto params = values.find("params");
    // A message without "params" is still delivered, with an empty payload.
    std::string payload = params != values.end() ? params->second : std::string();
    onMainThread([type, payload = std::move(payload)] {
        if (ZMOnlineTable* table = findOnlineTable()) table->onChatReceivedType(type, payload);
    });
}

ZMOnlineTable* findOnlineTable() {
    engine::Node* layer = nullptr;
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene())
        layer = running->getChildByTag(kMainLayerTag);
    // The shared layer is tried only when the tag finds nothing; a tagged child of another type
    // gives null.
    if (!layer) layer = ZMShared::getInstance()->tableLayer;
    // Node and ZMOnlineTable are separate types, so the cast has to check the real object at run
    // time; a null layer stays null.
    return dynamic_cast<ZMOnlineTable*>(layer);
}

}  // namespace ZMNativeCallbacks
