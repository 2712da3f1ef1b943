#pragma once
// Starting a program without a shell, and reaping it once it ends so that no finished child
// lingers as a zombie. A reaper thread, started with the first child, collects them.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace host {

// Starts argv[0], looked up on PATH, with exactly these arguments; its process id, or nothing
// when it could not be started (logged).
std::optional<pid_t> spawnReaped(const std::vector<std::string>& argv);

// Blocks until every child started so far has ended and been reaped.
void waitForReapedChildren();

// Stops the reaper thread without waiting for children still running: they are left to the
// system, which reaps them once the game has exited. A later spawn starts the reaper again.
void stopReaping();

}  // namespace host
