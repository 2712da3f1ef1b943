#pragma once
// The desktop host's side of the native callbacks: it delivers them the way a device host
// does, from its own thread (host_thread.h), except the profile refresh, which it hands to
// the engine's main-thread queue because the game runs that one where it arrives. Each call
// copies its arguments; the installed callback is looked up when the delivery runs.
//
// These are also the desktop's triggers (tests, debug keys, a later transport). Each answers
// false when the delivery cannot be made (the host thread is not running).

#include <cstdint>
#include <map>
#include <string>

namespace engine {
class MainThreadQueue;
}

namespace host {

// The queue the profile refresh goes to; null (the default) is the director's.
void setMainThreadQueue(engine::MainThreadQueue* queue);

bool deliverProfileRefresh();
bool deliverCoins(std::int64_t coins);
bool deliverRewardCoins(std::int64_t amount);
bool deliverGamePlay(std::string opponentId, std::string opponentName, std::string photo, bool amFirst);
bool deliverChat(int type, std::string sender, std::map<std::string, std::string> values);

}  // namespace host
