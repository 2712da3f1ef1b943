#pragma once
// The host clock: wall-clock time in milliseconds since the epoch, used for the coin timers.
// Tests put a clock of their own in its place.

#include <cstdint>
#include <functional>

namespace host {

std::int64_t sysdatenow();

// Replaces the clock; an empty function goes back to the system clock.
void setClock(std::function<std::int64_t()> clock);

// Milliseconds added to whichever clock is in place (a run that looks a day ahead).
void setClockOffset(std::int64_t milliseconds);

}  // namespace host
