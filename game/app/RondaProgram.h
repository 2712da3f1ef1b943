#pragma once
// The `ronda` program: finds the asset package, points the game at its data directory,
// language and configuration document, and runs the application in a window or headless on
// virtual time, with the screenshots, taps and exit time asked for.

#include "app/RondaCommandLine.h"

#include <filesystem>

// The program's exit code. `executable` is the program file, the package and the
// configuration document are looked for beside it.
int runRonda(const RondaOptions& options, const std::filesystem::path& executable);

// Where the asset package is: the flag, else $RONDA_PACKAGE_DIR, else "package" in the build
// tree above the program's directory, else the installed one (ProgramFiles.h).
std::filesystem::path findPackageDirectory(const RondaOptions& options, const std::filesystem::path& executable);
