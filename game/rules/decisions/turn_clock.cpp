/*
 * Delays the time-out check until the ring is red, and turns a time-out count into its mark.
 */
#include "rules/decisions/turn_clock.h"

#include <algorithm>

namespace ronda::rules {

float timeOutCheckAt(float clockSeconds) { return std::max(clockSeconds, kRingRedAt); }

TimeOutMark timeOutMark(int timeOverCount) {
    if (timeOverCount > kTimeOutDots) return {0, true};
    if (timeOverCount >= 1) return {timeOverCount, false};
    return {};
}

}  // namespace ronda::rules
