#pragma once
// The desktop host's life: started once at application start, shut down before exit so that
// none of its threads outlives the game.

namespace host {

void startHost();
// Stops the host thread (queued deliveries are dropped) and the child reaper.
void shutdownHost();

}  // namespace host
