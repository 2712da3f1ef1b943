/*
 * Derives the places of the shipped files from the program's own path, two levels up being the
 * prefix. The installed locations are computed without looking at the disk, so they may not exist;
 * the default document and the icon are chosen by testing for a regular file.
 */
#include "base/ProgramFiles.h"

#include "ronda_build_commit.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// PREFIX for a program in PREFIX/games or PREFIX/bin.
fs::path installPrefix(const fs::path& executable) { return executable.parent_path().parent_path(); }

}  // namespace

fs::path installedPackageDirectory(const fs::path& executable) {
    return installPrefix(executable) / "share" / "ronda";
}

// The system's configuration directory sits beside /usr (/etc), inside any other prefix
// (/usr/local/etc), as the install rules place it.
fs::path installedConfigDocument(const fs::path& executable) {
    const fs::path prefix = installPrefix(executable);
    // "/usr/games/ronda" gives prefix "/usr" and so "/etc"; "/usr/local/games/ronda" ends in
    // "local" and gives "/usr/local/etc".
    const fs::path etc = prefix.filename() == "usr" ? prefix.parent_path() / "etc" : prefix / "etc";
    return etc / "ronda" / "remote-config.json";
}

fs::path defaultConfigDocument(const fs::path& executable) {
    const fs::path beside = executable.parent_path() / "remote-config.json";
    // With an error_code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    return fs::is_regular_file(beside, error) ? beside : installedConfigDocument(executable);
}

fs::path findWindowIcon(const fs::path& executable) {
    const fs::path candidates[] = {
        installPrefix(executable) / "packaging" / "icons" / "64x64" / "ronda.png",
        installPrefix(executable) / "share" / "icons" / "hicolor" / "64x64" / "apps" / "ronda.png",
    };
    std::error_code error;
    for (const fs::path& icon : candidates)
        if (fs::is_regular_file(icon, error)) return icon;
    return {};
}

const char* rondaVersionText() { return RONDA_VERSION " (git " RONDA_GIT_COMMIT ")"; }
