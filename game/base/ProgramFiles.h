#pragma once
// Where the programs find the files they ship with: in the build tree beside the program, or,
// once installed, in places relative to the program. Installed as PREFIX/games/ronda it reads
// PREFIX/share/ronda and /etc/ronda (PREFIX/etc/ronda for a prefix other than /usr), so that
// the installed game needs no flag or environment variable and a package unpacked anywhere
// still finds its own files.

#include <filesystem>

// The asset package of an installed program: PREFIX/share/ronda.
std::filesystem::path installedPackageDirectory(const std::filesystem::path& executable);

// The remote-configuration document of an installed program: /etc/ronda/remote-config.json
// for a program in /usr/games, PREFIX/etc/ronda/remote-config.json for one in PREFIX/games.
std::filesystem::path installedConfigDocument(const std::filesystem::path& executable);

// The default remote-configuration document: the one beside the program when there is one
// (a build tree), else the installed one.
std::filesystem::path defaultConfigDocument(const std::filesystem::path& executable);

// The window's icon: the one the build draws (build tree), else the installed 64-pixel one;
// empty when there is neither.
std::filesystem::path findWindowIcon(const std::filesystem::path& executable);

// "0.1.0 (git 1a2b3c4)": the project's version and the commit the program was built from.
const char* rondaVersionText();
