#pragma once
// The local player's own name at their seat, above their picture (and above the time-out
// dots of an online game), kept inside the screen. Called once the seats are made.

class ZMShared;

namespace ZMLocalName {

void show(ZMShared& shared);

}  // namespace ZMLocalName
