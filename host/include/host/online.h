#pragma once
// The online transport as the game calls it: matchmaking, game actions and messages to the
// peer. The desktop has no transport yet; each call is logged and recorded (call_record.h).

#include <string_view>

namespace host {

// Starts looking for an online opponent.
void initQuickGame();
// An online game action: code 0 abandons the search, 1 leaves the match, 10 reports the
// final scores `a` and `b` of seats 0 and 1.
void gameAction(int code, int a, int b);
// Sends a message of `type` with its payload text to the peer.
void broadcast(int type, std::string_view text);

}  // namespace host
