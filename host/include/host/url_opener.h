#pragma once
// Opening a web address (the privacy page) in the desktop's browser: "xdg-open" is started
// directly, never through a shell, with the address as its one argument. Only http:// and
// https:// addresses of visible characters are opened, so an address can neither become an
// option of the opener nor make it open a local file or another kind of link.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

bool isOpenableUrl(std::string_view address);

// True when the opener was started.
bool openUrl(std::string_view address);

// Starts a program from its argument vector (argv[0] is the program); true when it started.
using ProgramStarter = std::function<bool(const std::vector<std::string>& argv)>;
// Replaces how the opener is started (tests, so no browser comes up); empty goes back to
// starting it as a reaped child process.
void setProgramStarter(ProgramStarter starter);

}  // namespace host
