#include "app/RondaCommandLine.h"

#include "engine/image.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// A day of virtual time is far more than any run needs and keeps a headless run bounded.
constexpr double kMaxSeconds = 24 * 3600;

std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parseSeconds(std::string_view text) {
    const std::optional<double> value = parseNumber(text);
    if (!value || *value < 0 || *value > kMaxSeconds) return std::nullopt;
    return value;
}

std::optional<int> parsePixels(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > engine::kMaxImageSide) return std::nullopt;
    return value;
}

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
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return text.size() >= 2 && letter(text[0]) && letter(text[1]) && (text.size() == 2 || text[2] == '_');
}

RondaCommandLine refuse(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

RondaCommandLine parseRondaCommandLine(const std::vector<std::string_view>& arguments) {
    RondaOptions options;
    // Screenshots still waiting for their --at.
    std::size_t timedScreenshots = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view flag = arguments[i];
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
        } else if (flag == "--size" || flag == "--data-dir" || flag == "--lang" || flag == "--config" ||
                   flag == "--package" || flag == "--screenshot" || flag == "--at" || flag == "--tap" ||
                   flag == "--exit-after") {
            const std::optional<std::string_view> text = value();
            if (!text) return refuse(fmt::format("{} needs a value", flag));
            if (flag == "--size") {
                const auto size = parseSize(*text);
                if (!size) return refuse(fmt::format("--size takes WIDTHxHEIGHT in pixels, not \"{}\"", *text));
                options.frameSize = *size;
                options.frameSizeGiven = true;
            } else if (flag == "--data-dir" || flag == "--package") {
                if (text->empty()) return refuse(fmt::format("{} needs a directory", flag));
                (flag == "--data-dir" ? options.dataDir : options.packageDir) = *text;
            } else if (flag == "--lang") {
                if (!isLanguage(*text)) return refuse(fmt::format("--lang takes a language code such as fr, not \"{}\"", *text));
                options.language = *text;
            } else if (flag == "--config") {
                if (text->empty()) return refuse("--config needs a file, or none");
                options.noConfig = *text == "none";
                options.configFile = options.noConfig ? std::string() : std::string(*text);
            } else if (flag == "--screenshot") {
                if (text->empty()) return refuse("--screenshot needs a file");
                if (timedScreenshots < options.screenshots.size())
                    return refuse(fmt::format("--screenshot {} has no --at", options.screenshots.back().path));
                options.screenshots.push_back({std::string(*text), 0});
            } else if (flag == "--at") {
                const auto seconds = parseSeconds(*text);
                if (!seconds) return refuse(fmt::format("--at takes seconds from 0 to {}, not \"{}\"", kMaxSeconds, *text));
                if (timedScreenshots == options.screenshots.size()) return refuse("--at comes after a --screenshot");
                options.screenshots[timedScreenshots++].at = *seconds;
            } else if (flag == "--tap") {
                const auto tap = parseTap(*text);
                if (!tap) return refuse(fmt::format("--tap takes X,Y@SECONDS, not \"{}\"", *text));
                options.taps.push_back(*tap);
            } else {
                const auto seconds = parseSeconds(*text);
                if (!seconds) return refuse(fmt::format("--exit-after takes seconds from 0 to {}, not \"{}\"", kMaxSeconds, *text));
                options.exitAfter = *seconds;
            }
        } else {
            return refuse(fmt::format("unknown argument \"{}\"", flag));
        }
    }
    if (timedScreenshots < options.screenshots.size())
        return refuse(fmt::format("--screenshot {} has no --at", options.screenshots.back().path));
    if (options.showHelp || options.showVersion) return {options, {}};
    if (options.exitAfter) {
        for (const auto& shot : options.screenshots) {
            if (shot.at > *options.exitAfter)
                return refuse(fmt::format("--screenshot {} at {} s comes after --exit-after {} s", shot.path, shot.at,
                                          *options.exitAfter));
        }
    }
    if (options.headless && !options.exitAfter && options.screenshots.empty())
        return refuse("--headless needs --screenshot FILE --at SECONDS or --exit-after SECONDS, or it never ends");
    return {options, {}};
}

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
           "  --tap X,Y@SECONDS       touch the point (in points: the screen is 320 high) at that time; repeatable\n"
           "  --exit-after SECONDS    stop at that time\n"
           "  --version               print the version\n"
           "  --help                  print this text\n";
}
