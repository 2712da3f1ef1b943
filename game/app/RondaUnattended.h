#pragma once
// What the command line adds for matches played unattended or shown in demos: the direct
// online transport, the game-list entry chosen as the menu shows, the computer rule for the
// local seat, and the result file. Main thread, before the engine's loop starts.

#include "app/RondaCommandLine.h"

#include <string>

// Installs the direct transport that `options.online` names; false, with `error`, when it
// cannot (a port in use). Nothing to do without --online.
bool installRondaTransport(const RondaOptions& options, std::string& error);
void uninstallRondaTransport();

// --play, --autoplay, --seed and --result-file. `ends` stops the run once the result is written
// (headless runs); `failed` turns true when the result file cannot be written.
void scheduleUnattendedPlay(const RondaOptions& options, bool ends, bool& failed);
