#pragma once
// The turn clock: its length, T seconds (the remote-configuration value "tClockTime", or its
// compiled fallback ZMShared::T_CLOCK_TIME_DEFAULT when it is missing or 0), and a seat's
// turn widgets at rest.

#include <functional>

class ZMPlayerBean;

namespace ZMTurnClock {

int seconds();

// Replaces where T comes from (tests, the match simulator); an empty function restores the
// remote configuration.
void setSource(std::function<int()> source);

// No turn under way for `seat`: its name label greyed, its ring stopped, green and hidden.
// Every seat is put so when a turn starts and when the result shows.
void putToRest(ZMPlayerBean& seat);

}  // namespace ZMTurnClock
