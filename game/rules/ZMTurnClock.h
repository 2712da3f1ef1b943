#pragma once
// The length of the turn clock, T seconds. It is a remote-configuration value; until that is
// read here the clock runs for the compiled fallback, ZMShared::T_CLOCK_TIME_DEFAULT.

#include <functional>

namespace ZMTurnClock {

int seconds();

// Replaces where T comes from (tests, the match simulator); an empty function restores the
// fallback.
void setSource(std::function<int()> source);

}  // namespace ZMTurnClock
