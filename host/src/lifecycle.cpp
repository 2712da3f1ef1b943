/*
 * Starts the shared host thread, and at shutdown joins it before reaping stops.
 */
#include "host/lifecycle.h"

#include "host/child_process.h"
#include "host/host_thread.h"

namespace host {

void startHost() { hostThread().start(); }

void shutdownHost() {
    hostThread().stop();
    stopReaping();
}

}  // namespace host
