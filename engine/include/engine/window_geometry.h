#pragma once
// Where the desktop window was and how big it was, kept between runs in a small text file
// ("x y width height") in the user's config directory.

#include <optional>
#include <string>

namespace engine {

struct WindowGeometry {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// The smallest and largest window sides a geometry file may give, in window coordinates.
constexpr int kMinWindowSide = 120;
constexpr int kMaxWindowSide = 16384;
// Positions further than this from the origin are not a screen's.
constexpr int kMaxWindowOffset = 65536;

// $XDG_CONFIG_HOME/<program>/window.conf, else ~/.config/<program>/window.conf.
std::string defaultWindowGeometryFile(const std::string& program);

// The geometry in the file; nullopt (and a warning) when it is missing, unreadable or holds
// anything but four whole numbers in range.
std::optional<WindowGeometry> readWindowGeometry(const std::string& path);

// Writes the geometry, creating the directory; the old file stays whole until the new one is
// complete. False (and a warning) when it cannot be written.
bool writeWindowGeometry(const std::string& path, const WindowGeometry& geometry);

}  // namespace engine
