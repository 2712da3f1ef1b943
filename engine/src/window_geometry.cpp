/*
 * Stores a window's place and size as one line of four numbers in a per-user file.
 * defaultWindowGeometryFile builds the path from the configuration directory and the program's
 * name. Reading gives either a complete geometry within the limits or nothing, and writing
 * replaces the file in one step; failures are logged and returned, not thrown.
 */
#include "engine/window_geometry.h"

#include "engine/log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string configHome() {
    // Relative values are invalid by the XDG rules and must be ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
    // Without HOME the user database still knows the home directory; the last resort is relative
    // to the working directory.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return std::string(pw->pw_dir) + "/.config";
    return ".config";
}

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

std::string defaultWindowGeometryFile(const std::string& program) {
    return (fs::path(configHome()) / program / "window.conf").string();
}

std::optional<WindowGeometry> readWindowGeometry(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;  // the first run: nothing remembered yet
    std::stringstream text;
    text << in.rdbuf();
    WindowGeometry g;
    std::string rest;
    // Exactly four numbers must be there: "10 20 800" fails, and so does "10 20 800 600 x",
    // because rest then reads a fifth word.
    if (!(text >> g.x >> g.y >> g.width >> g.height) || (text >> rest) ||
        !inRange(g.x, -kMaxWindowOffset, kMaxWindowOffset) || !inRange(g.y, -kMaxWindowOffset, kMaxWindowOffset) ||
        !inRange(g.width, kMinWindowSide, kMaxWindowSide) || !inRange(g.height, kMinWindowSide, kMaxWindowSide)) {
        log::warn("window geometry {}: not \"x y width height\" in range; the default window opens", path);
        return std::nullopt;
    }
    return g;
}

bool writeWindowGeometry(const std::string& path, const WindowGeometry& g) {
    std::error_code error;
    // The error is not looked at here: if the directory is missing, opening the temporary file
    // fails and is reported below.
    fs::create_directories(fs::path(path).parent_path(), error);
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << g.x << ' ' << g.y << ' ' << g.width << ' ' << g.height << '\n';
        // Closing flushes the buffer, so a full disk shows in the test that follows.
        out.close();
        if (!out) {
            log::warn("window geometry {}: cannot write it", path);
            fs::remove(tmp, error);
            return false;
        }
    }
    // The rename happens within one directory, so a reader sees the old file or the new one, not
    // half a line.
    fs::rename(tmp, path, error);
    if (error) {
        log::warn("window geometry {}: cannot write it: {}", path, error.message());
        fs::remove(tmp, error);
        return false;
    }
    return true;
}

}  // namespace engine
