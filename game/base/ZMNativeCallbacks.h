#pragma once
// The game's native callbacks, installed into the host at start-up. The host calls them on
// its own threads (all but refreshFBGame, which it delivers on the main thread). Each copies
// its arguments; the only work done on the host thread is a preference write, and everything
// that touches scenes or game state is handed to the engine's main-thread queue.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class ZMOnlineTable;

namespace ZMNativeCallbacks {

// The follow-ups that belong to the coin display, the sign-in profile and the coin
// settlement. Each runs on the main thread; one left empty is skipped.
struct FollowUps {
    std::function<void()> initFacebookProfile;
    std::function<void(bool animate)> onUpdateLabelCoins;
    std::function<void(std::int64_t amount)> onRewardCoins;
};
void setFollowUps(FollowUps followUps);

// Gives the five callbacks below to the host.
void install();

// The profile changed after a sign-in: refresh it, in the calling thread.
void refreshFBGame();
// The signed-in account's balance: above 0 it replaces the stored balance, then the coin
// display is refreshed on the main thread.
void refreshFBCoins(std::int64_t coins);
// The one-time sign-in reward: granted only when `amount` is above 0 and no reward has been
// stored under "FB_AUTH_REWARD" yet.
void rewardcoins(std::int64_t amount);
// An online opponent was found: on the main thread, and only while the online table shows,
// record the opponent and the dealing order, then let the table seat them.
void initGamePlay(const std::string& opponentId, const std::string& opponentName, const std::string& photo,
                  bool amFirst);
// An online message: its payload is the "params" entry; on the main thread it goes to the
// online table, if one shows.
void onChatReceived(int type, const std::string& sender, const std::map<std::string, std::string>& values);

// The online table showing now: the running scene's child tagged 2022, else ZMShared's table
// layer, whichever is an online table. Null when none is.
ZMOnlineTable* findOnlineTable();

}  // namespace ZMNativeCallbacks
