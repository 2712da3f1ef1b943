/*
 * Turns the argument list into either a filled RondaOptions or a message saying what was wrong.
 * One loop walks the flags from left to right, taking the next argument where a flag needs a
 * value, and small parsers return an empty optional for text they can't accept whole. The first
 * bad argument ends the parse. Rules that span several flags are checked after the loop, because
 * flags may come in nearly any order; only --at must follow the --screenshot or --dump-tree it
 * times.
 */
#include "app/RondaCommandLine.h"

#include "app/RondaOnlineChoice.h"
#include "app/RondaPlayEntries.h"
#include "engine/image.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A day of virtual time is far more than any run needs and keeps a headless run bounded.
constexpr double kMaxSeconds = 24 * 3600;
// 100 years of 365 days, in hours: 876000.
constexpr double kMaxClockOffsetHours = 100 * 365 * 24;
constexpr double kMaxSpeed = 1000;

// The whole text must be a number: "1.5" gives 1.5, while "1.5s" stops at the s and is refused.
// from_chars ignores the locale and takes neither leading blanks nor a plus sign.
std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", hence the isfinite test. Without it a NaN would slip
    // through the range checks of the callers, since every comparison with it is false.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parseSeconds(std::string_view text) {
    const std::optional<double> value = parseNumber(text);
    // Both ends are allowed: 0 and 86400 pass.
    if (!value || *value < 0 || *value > kMaxSeconds) return std::nullopt;
    return value;
}

// Whole pixels only: "960.5" stops at the point and is refused, and a number too large for an int
// comes back as an error from from_chars.
std::optional<int> parsePixels(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > engine::kMaxImageSide) return std::nullopt;
    return value;
}

// Splits at the first x: "960x640" gives "960" and "640". In "960x640x2" the second part is
// "640x2", which parsePixels refuses, as it does the empty width of "x640".
std::optional<engine::Size> parseSize(std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = parsePixels(text.substr(0, x)), height = parsePixels(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return engine::Size{static_cast<float>(*width), static_cast<float>(*height)};
}

// "X,Y@SECONDS", the point in design points.
std::optional<RondaOptions::Tap> parseTap(std::string_view text) {
    const std::size_t comma = text.find(','), at = text.find('@');
    if (comma == std::string_view::npos || at == std::string_view::npos || at < comma) return std::nullopt;
    const auto x = parseNumber(text.substr(0, comma)), y = parseNumber(text.substr(comma + 1, at - comma - 1));
    const auto seconds = parseSeconds(text.substr(at + 1));
    if (!x || !y || !seconds) return std::nullopt;
    return RondaOptions::Tap{{static_cast<float>(*x), static_cast<float>(*y)}, *seconds};
}

// Two letters, or a locale name that starts with them ("fr_FR.UTF-8").
bool isLanguage(std::string_view text) {
    // Checks the form only: "fr" and "fr_FR.UTF-8" pass, "fra" and "fr-FR" don't, and a pair of
    // letters that names no language passes too.
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return text.size() >= 2 && letter(text[0]) && letter(text[1]) && (text.size() == 2 || text[2] == '_');
}

// Leaves the options empty, which is how a caller tells a refusal from a successful parse.
RondaCommandLine refuse(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

// Reading starts at index 0, so the program's own name must not be in the list. When a flag with a
// single value is repeated the last one wins, while screenshots, tree dumps and taps add up in the
// order given.
RondaCommandLine parseRondaCommandLine(const std::vector<std::string_view>& arguments) {
    RondaOptions options;
    // The screenshot or tree dump whose --at comes next, and its flag.
    std::vector<RondaOptions::Screenshot>* waitingForAt = nullptr;
    // A view into the caller's arguments, used only for messages built during this call.
    std::string_view waitingFlag;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view flag = arguments[i];
        // Moves i on, so the argument taken isn't read again as a flag; call it once per flag at
        // most. It takes whatever comes next, even text that starts with dashes: "--data-dir
        // --headless" names a directory "--headless".
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--version") {
            options.showVersion = true;
        } else if (flag == "--help" || flag == "-h") {
            options.showHelp = true;
        } else if (flag == "--autoplay") {
            options.autoplay = true;
        } else if (flag == "--online" || flag == "--play" || flag == "--result-file" || flag == "--speed" ||
                   flag == "--seed") {
            // Taken once for the whole group. A new flag with a value needs both a place in the
            // group's condition and a branch of its own below.
            const std::optional<std::string_view> text = value();
            if (!text) return refuse(fmt::format("{} needs a value", flag));
            if (flag == "--online") {
                if (!isOnlineChoice(*text))
                    return refuse(fmt::format("--online takes listen:PORT, listen:ADDRESS:PORT, connect:HOST:PORT "
                                              "or server:HOST:PORT, not \"{}\"", *text));
                options.online = *text;
            } else if (flag == "--play") {
                if (!findRondaPlayEntry(*text)) {
                    std::string names;
                    // Built from the entry table, so the message keeps up with entries added
                    // there. The separator is left out before the first name.
                    for (const RondaPlayEntry& entry : rondaPlayEntries()) names += (names.empty() ? "" : ", ") + std::string(entry.name);
                    return refuse(fmt::format("--play takes one of {}, not \"{}\"", names, *text));
                }
                options.play = *text;
            } else if (flag == "--result-file") {
                if (text->empty()) return refuse("--result-file needs a file");
                options.resultFile = *text;
            } else if (flag == "--seed") {
                unsigned seed = 0;
                // Reading into an unsigned refuses "-1" as well as numbers too large for the type;
                // 0 is a valid seed.
                const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), seed);
                if (text->empty() || error != std::errc() || end != text->data() + text->size())
                    return refuse(fmt::format("--seed takes a whole number, not \"{}\"", *text));
                options.seed = seed;
            } else {
                // What is left in this group is --speed. The lower bound is excluded and the upper
                // included: 0 is refused, 1000 passes.
                const auto speed = parseNumber(*text);
                if (!speed || *speed <= 0 || *speed > kMaxSpeed)
                    return refuse(fmt::format("--speed takes a factor above 0 and up to {}, not \"{}\"", kMaxSpeed, *text));
                options.speed = *speed;
            }
        } else if (flag == "--size" || flag == "--data-dir" || flag == "--lang" || flag == "--config" ||
                   flag == "--package" || flag == "--screenshot" || flag == "--at" || flag == "--tap" ||
                   flag == "--exit-after" || flag == "--dump-tree" || flag == "--clock-offset" ||
                   flag == "--renderer") {
            const std::optional<std::string_view> text = value();
            if (!text) return refuse(fmt::format("{} needs a value", flag));
            if (flag == "--size") {
                const auto size = parseSize(*text);
                if (!size) return refuse(fmt::format("--size takes WIDTHxHEIGHT in pixels, not \"{}\"", *text));
                options.frameSize = *size;
                // Kept apart from the size itself, so that asking for exactly the default size
                // still counts as a size given.
                options.frameSizeGiven = true;
            } else if (flag == "--data-dir" || flag == "--package") {
                if (text->empty()) return refuse(fmt::format("{} needs a directory", flag));
                (flag == "--data-dir" ? options.dataDir : options.packageDir) = *text;
            } else if (flag == "--lang") {
                if (!isLanguage(*text)) return refuse(fmt::format("--lang takes a language code such as fr, not \"{}\"", *text));
                options.language = *text;
            } else if (flag == "--config") {
                if (text->empty()) return refuse("--config needs a file, or none");
                // The word none is reserved, so a file of that name has to be written as a path
                // such as "./none". Both fields are set each time: "--config none --config a.json"
                // ends with noConfig false and a.json as the file.
                options.noConfig = *text == "none";
                options.configFile = options.noConfig ? std::string() : std::string(*text);
            } else if (flag == "--screenshot" || flag == "--dump-tree") {
                if (text->empty()) return refuse(fmt::format("{} needs a file", flag));
                // Only one file may wait for its time. Without this check a second --screenshot
                // would take the next --at and leave the first at 0 seconds.
                if (waitingForAt)
                    return refuse(fmt::format("{} {} has no --at", waitingFlag, waitingForAt->back().path));
                // Points to the list rather than to the new entry, because a later push_back may
                // move the entries.
                waitingForAt = flag == "--screenshot" ? &options.screenshots : &options.treeDumps;
                waitingFlag = flag;
                // The 0 lasts only until --at replaces it; if none follows, the whole parse is
                // refused.
                waitingForAt->push_back({std::string(*text), 0});
            } else if (flag == "--at") {
                const auto seconds = parseSeconds(*text);
                if (!seconds) return refuse(fmt::format("--at takes seconds from 0 to {}, not \"{}\"", kMaxSeconds, *text));
                if (!waitingForAt) return refuse("--at comes after a --screenshot or a --dump-tree");
                // The waiting file is the last in its list, as no other can be added before its
                // time is set. Other flags may stand between: "--screenshot a.png --headless --at
                // 3" works.
                waitingForAt->back().at = *seconds;
                // One --at serves one file, so a second --at straight after is refused.
                waitingForAt = nullptr;
            } else if (flag == "--clock-offset") {
                // Hours may be negative, to set the clock back, and may have a fraction; the limit
                // is on the absolute value.
                const auto hours = parseNumber(*text);
                // A century either way is more than any timer needs.
                if (!hours || std::abs(*hours) > kMaxClockOffsetHours)
                    return refuse(fmt::format("--clock-offset takes hours from -{0} to {0}, not \"{1}\"",
                                              kMaxClockOffsetHours, *text));
                options.clockOffsetHours = *hours;
            } else if (flag == "--renderer") {
                if (*text != "software" && *text != "accelerated")
                    return refuse(fmt::format("--renderer takes software or accelerated, not \"{}\"", *text));
                options.renderer = *text;
            } else if (flag == "--tap") {
                const auto tap = parseTap(*text);
                if (!tap) return refuse(fmt::format("--tap takes X,Y@SECONDS, not \"{}\"", *text));
                options.taps.push_back(*tap);
            } else {
                // Only --exit-after is left here. A flag added to the group's condition without
                // its own branch would be taken for it.
                const auto seconds = parseSeconds(*text);
                if (!seconds) return refuse(fmt::format("--exit-after takes seconds from 0 to {}, not \"{}\"", kMaxSeconds, *text));
                options.exitAfter = *seconds;
            }
        } else {
            return refuse(fmt::format("unknown argument \"{}\"", flag));
        }
    }
    // The check in the loop runs only when another file flag follows, so the last one is caught
    // here.
    if (waitingForAt) return refuse(fmt::format("{} {} has no --at", waitingFlag, waitingForAt->back().path));
    // Skips the rules below, so "--headless --help" still gets its help. Faults found earlier,
    // such as an unknown flag, are refused even with --help.
    if (options.showHelp || options.showVersion) return {options, {}};
    if (options.exitAfter) {
        for (const auto& shot : options.screenshots) {
            // A shot at exactly the exit time is allowed: with --exit-after 5, 5 passes and 5.1 is
            // refused.
            if (shot.at > *options.exitAfter)
                return refuse(fmt::format("--screenshot {} at {} s comes after --exit-after {} s", shot.path, shot.at,
                                          *options.exitAfter));
        }
        for (const auto& dump : options.treeDumps) {
            if (dump.at > *options.exitAfter)
                return refuse(fmt::format("--dump-tree {} at {} s comes after --exit-after {} s", dump.path, dump.at,
                                          *options.exitAfter));
        }
    }
    // Any one of the three gives a headless run its end. Taps, --autoplay and --result-file don't
    // count, so "--headless --tap 10,10@2" is refused.
    if (options.headless && !options.exitAfter && options.screenshots.empty() && options.treeDumps.empty())
        return refuse("--headless needs --screenshot FILE --at SECONDS or --exit-after SECONDS, or it never ends");
    return {options, {}};
}

// The default size, the languages and the --play names are written out by hand, so a change to the
// defaults or to the entry table has to be repeated here. The same goes for a new flag, which the
// parser accepts without its appearing in this text.
std::string rondaUsage() {
    return "usage: ronda [options]\n"
           "  --headless              no window: virtual time, silent audio (needs --screenshot or --exit-after)\n"
           "  --size WIDTHxHEIGHT     frame size in pixels (default 960x640); the height picks the image set\n"
           "  --data-dir DIR          where preferences and the copied assets are kept\n"
           "  --lang CODE             language of the texts: en, fr or ar (default: from the environment)\n"
           "  --config FILE|none      remote-configuration document (default: the one beside the program);\n"
           "                          none keeps the built-in defaults\n"
           "  --package DIR           the asset package (default: $RONDA_PACKAGE_DIR, else beside the program)\n"
           "  --screenshot FILE --at SECONDS\n"
           "                          write the screen at that time as a PNG file, then go on; repeatable\n"
           "  --dump-tree FILE --at SECONDS\n"
           "                          write the running scene as text at that time (class, tag, position, size,\n"
           "                          visible, opacity, text); repeatable\n"
           "  --clock-offset HOURS    move the clock of the coin timers by HOURS (e.g. 24: a day later)\n"
           "  --tap X,Y@SECONDS       touch the point (in points: the screen is 320 high) at that time; repeatable\n"
           "  --exit-after SECONDS    stop at that time\n"
           "  --online listen:PORT|listen:ADDRESS:PORT|connect:HOST:PORT|server:HOST:PORT\n"
           "                          play online straight with another game: wait for it on a port\n"
           "                          (loopback unless ADDRESS is given), or join one that waits; or meet\n"
           "                          strangers through the ronda-server at HOST:PORT (default:\n"
           "                          $RONDA_ONLINE_SERVER, else the configuration's DESKTOP_ONLINE_SERVER)\n"
           "  --play NAME             choose that game-list entry as the menu shows: online, cpu2, cpu3, cpu4,\n"
           "                          competition\n"
           "  --autoplay              the computer plays the local player's cards (and presses play on the bracket)\n"
           "  --result-file FILE      write the final result as JSON when the match (or competition) ends\n"
           "  --speed FACTOR          a headless online game runs this much faster than the clock (default 1)\n"
           "  --seed N                fix the random draws, so that the run can be played again\n"
           "  --renderer software|accelerated\n"
           "                          how the window draws (default: $RONDA_RENDERER, else software where the\n"
           "                          only OpenGL is a software rasteriser, accelerated elsewhere)\n"
           "  --version               print the version\n"
           "  --help                  print this text\n";
}
