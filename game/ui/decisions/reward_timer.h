#pragma once
// The timed coin offers (daily claim, spin wheel, watching an advertisement for coins): each
// keeps the host clock at the start of its period in a long preference.

#include <cstdint>

namespace ronda::ui {

enum class TimerState {
    NeverStarted,  // nothing stored yet (a value below 1): the first period starts now
    Running,       // the period has not passed
    Passed,        // stored + period < now
};

constexpr TimerState timerState(std::int64_t stored, std::int64_t period, std::int64_t now) {
    if (stored < 1) return TimerState::NeverStarted;
    // Reaching the end of the period exactly is not passing it.
    return stored + period < now ? TimerState::Passed : TimerState::Running;
}

}  // namespace ronda::ui
