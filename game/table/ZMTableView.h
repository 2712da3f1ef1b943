#pragma once
// The match records seen as the plain values the rules' decisions take, and the one way the
// controller waits: an action on a node, so that stopping the node cancels what is pending.

#include "engine/layer.h"
#include "rules/decisions/card.h"

#include <functional>
#include <vector>

class ZMCardBean;
class ZMCardZone;
class ZMPlayerBean;

namespace ronda::view {

rules::Card cardOf(const ZMCardBean& card);
// The slots in the order of the zone list (zone i is slot i).
rules::Table tableOf(const std::vector<ZMCardZone*>& zones);
// The seat's place in turn order, -1 when it is not seated.
int seatIndex(const ZMPlayerBean* seat);
int seatCount();
std::vector<int> scoresOfSeats();

// Runs `callback` after `seconds` as an action on `node` (delay, then call).
void runAfter(engine::Node* node, float seconds, std::function<void()> callback);

}  // namespace ronda::view
