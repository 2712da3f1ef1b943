#pragma once
// The command line of the `ronda` program: what it reads, and the checks that turn a bad
// command line into a message instead of a surprise.

#include "engine/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RondaOptions {
    // Virtual time, no window, silent audio.
    bool headless = false;
    // The frame in pixels; its height chooses the resource set.
    engine::Size frameSize{960, 640};
    // --size was given: it wins over the window size remembered from the last run.
    bool frameSizeGiven = false;
    // The writable directory (preferences, copied assets); empty: the desktop default.
    std::string dataDir;
    // The device language ("en", "fr", "ar"); empty: from the environment.
    std::string language;
    // The asset package; empty: from RONDA_PACKAGE_DIR, else beside the program.
    std::string packageDir;
    // The remote-configuration document; empty: the one beside the program.
    std::string configFile;
    // No document at all: the registered defaults hold.
    bool noConfig = false;

    struct Screenshot {
        std::string path;
        double at;  // seconds since the start
    };
    std::vector<Screenshot> screenshots;
    // The running scene written as text (class, tag, position, size, visible, opacity, text).
    std::vector<Screenshot> treeDumps;
    // Hours added to the host clock (the coin timers) for this run.
    double clockOffsetHours = 0;
    // A touch at a world point (the screen is 320 points high), down at `at` and up shortly after.
    struct Tap {
        engine::Vec2 point;
        double at;
    };
    std::vector<Tap> taps;
    std::optional<double> exitAfter;
    // "software" or "accelerated"; empty: from RONDA_RENDERER, else chosen for the machine.
    std::string renderer;

    // Online play straight with another game: "listen:PORT", "listen:ADDRESS:PORT" (from the
    // network) or "connect:HOST:PORT"; or through the service at "server:HOST:PORT"; empty:
    // as the environment or the configuration document say (RondaOnlineChoice.h).
    std::string online;
    // The game-list entry chosen as soon as the menu shows (RondaPlayEntries.h); empty: none.
    std::string play;
    // The computer rule plays the local seat.
    bool autoplay = false;
    // Where the final result is written as JSON when the match ends; empty: nowhere.
    std::string resultFile;
    // How much faster than the real clock a headless online game runs.
    double speed = 1;
    // Fixes the random sources, so that a run can be played again; none: the real ones.
    std::optional<unsigned> seed;

    bool showVersion = false;
    bool showHelp = false;
};

struct RondaCommandLine {
    std::optional<RondaOptions> options;
    std::string error;  // why the command line was refused, when options is empty
};

RondaCommandLine parseRondaCommandLine(const std::vector<std::string_view>& arguments);

std::string rondaUsage();
