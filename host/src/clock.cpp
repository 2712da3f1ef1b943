/*
 * Gives the current time in milliseconds since the epoch, from the system clock or a replacement,
 * plus an adjustable offset.
 */
#include "host/clock.h"

#include <chrono>
#include <mutex>

namespace host {
namespace {

std::mutex clockMutex;
std::function<std::int64_t()> replacementClock;
std::int64_t clockOffset = 0;

}  // namespace

std::int64_t sysdatenow() {
    std::lock_guard lock(clockMutex);
    // Runs with the mutex held, so the replacement must not call back into these functions.
    if (replacementClock) return replacementClock() + clockOffset;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + clockOffset;
}

void setClockOffset(std::int64_t milliseconds) {
    std::lock_guard lock(clockMutex);
    clockOffset = milliseconds;
}

void setClock(std::function<std::int64_t()> clock) {
    std::lock_guard lock(clockMutex);
    replacementClock = std::move(clock);
}

}  // namespace host
