#pragma once
// What the command line adds for matches played unattended or shown in demos: the online
// transport, the game-list entry chosen as the menu shows, the computer rule for the
// local seat, and the result file. Main thread, before the engine's loop starts.

#include "app/RondaCommandLine.h"

#include <string>

// Installs the transport that `online` names (RondaOnlineChoice.h): straight with another game,
// or through the service, which isConnected() then asks about. False, with `error`, when it
// cannot (a port in use). Nothing to do when empty.
bool installRondaTransport(const std::string& online, std::string& error);
void uninstallRondaTransport();
// The local player's picture as the other side is shown it: the stored Base64 picture when
// signed in, else "NULL". Any thread: it reads only the preference store.
std::string localPlayerPicture();

// --play, --autoplay, --seed and --result-file. `ends` stops the run once the result is written
// (headless runs); `failed` turns true when the result file cannot be written.
void scheduleUnattendedPlay(const RondaOptions& options, bool ends, bool& failed);
