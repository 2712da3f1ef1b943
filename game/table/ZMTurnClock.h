#pragma once
// The turn clock: its length, T seconds (the remote-configuration value "tClockTime", or its
// compiled fallback ZMShared::T_CLOCK_TIME_DEFAULT when it is missing or 0), and a seat's
// turn widgets at rest.

#include <functional>
#include <optional>

class ZMPlayerBean;

namespace ZMTurnClock {

int seconds();

// The turn time the player chose for computer tables in the desktop's settings, kept in the
// preference "cpuTurnTime": the configured T (kConfiguredTime), 30 s, 60 s or kNoLimit. Online tables
// always use T; so does every table on a device host, which offers no choice.
inline constexpr const char* kComputerTableChoiceKey = "cpuTurnTime";
inline constexpr int kConfiguredTime = 0;
inline constexpr int kNoLimit = -1;
// The stored choice; anything else stored counts as the configured time.
int computerTableChoice();
void storeComputerTableChoice(int choice);
// The choice after `choice` in the cycle configured, 30 s, 60 s, no limit.
int nextComputerTableChoice(int choice);
// The clock of a turn at this table in seconds; nothing for no limit.
std::optional<int> secondsAtTable(bool onlineTable);

// The last seconds of the local player's turn are announced (the ring's warning, a sound).
inline constexpr float kWarningSeconds = 5;

// Replaces where T comes from (tests, the match simulator); an empty function restores the
// remote configuration.
void setSource(std::function<int()> source);

// No turn under way for `seat`: its name label greyed, its ring stopped, green and hidden.
// Every seat is put so when a turn starts and when the result shows.
void putToRest(ZMPlayerBean& seat);

}  // namespace ZMTurnClock
