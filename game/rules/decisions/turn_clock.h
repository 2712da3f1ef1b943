#pragma once

namespace ronda::rules {

// The turn clock's ring turns yellow 7 s into the turn and red 4 s later.
inline constexpr float kRingYellowAt = 7;
inline constexpr float kRingRedAt = 11;

// When the time-out check runs for a clock of `clockSeconds`: when the longest part of the
// ring's run ends, the emptying ring or the colour changes, so never before 11 s.
float timeOutCheckAt(float clockSeconds);

// What the local player's time-out count shows in online play: counts 1 to 5 turn the dot of
// that number red; the sixth time-out loses the match. A count of 0 (offline) shows nothing.
struct TimeOutMark {
    int redDot = 0;  // 1-5, or 0 for none
    bool matchLost = false;
    friend bool operator==(const TimeOutMark&, const TimeOutMark&) = default;
};

inline constexpr int kTimeOutDots = 5;

TimeOutMark timeOutMark(int timeOverCount);

}  // namespace ronda::rules
