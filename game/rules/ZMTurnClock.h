#pragma once
// The length of the turn clock, T seconds: the remote-configuration value "tClockTime", or
// its compiled fallback ZMShared::T_CLOCK_TIME_DEFAULT when it is missing or 0.

#include <functional>

namespace ZMTurnClock {

int seconds();

// Replaces where T comes from (tests, the match simulator); an empty function restores the
// remote configuration.
void setSource(std::function<int()> source);

}  // namespace ZMTurnClock
