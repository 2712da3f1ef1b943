/*
 * Turns the command line into run options and runs the application either in a window or without
 * one, for a single screenshot. The screenshot run drives the director by hand with fixed time
 * steps, so the moment it captures depends on virtual time and not on how fast the machine is. The
 * exit code is 2 for bad arguments; a screenshot run gives 0 once the image is written and 1
 * otherwise.
 */
#include "engine/app_runner.h"

#include "engine/director.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/screenshot.h"
#include "engine/view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace engine {
namespace {

// A day of virtual time is far more than any screenshot needs and keeps the run bounded.
constexpr double kMaxScreenshotSeconds = 24 * 3600;

bool parseSeconds(std::string_view text, double& out) {
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // An empty text would otherwise pass as 0, since strtod then stops at the terminator. A
    // rejected value leaves out unchanged.
    if (copy.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > kMaxScreenshotSeconds)
        return false;
    out = value;
    return true;
}

bool parseSize(std::string_view text, Size& out) {
    const std::string copy(text);
    char* end = nullptr;
    const long w = std::strtol(copy.c_str(), &end, 10);
    // For "800x600" the first number must stop at the x and the second at the end of the text, so
    // "800", "x600" and "800x" all fail.
    if (end == copy.c_str() || (*end != 'x' && *end != 'X')) return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0') return false;
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

}  // namespace

std::optional<RunOptions> parseRunOptions(int argc, const char* const* argv) {
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--screenshot" && hasValue) {
            options.screenshotPath = argv[++i];
        } else if (arg == "--at" && hasValue && parseSeconds(argv[i + 1], options.screenshotAt)) {
            ++i;
        } else if (arg == "--size" && hasValue && parseSize(argv[i + 1], options.window.pixels)) {
            ++i;
        } else {
            // A flag whose value is missing or does not parse also lands here, because parsing the
            // value is part of each branch's condition.
            log::error("bad argument \"{}\"; usage: [--size WIDTHxHEIGHT] [--screenshot FILE.png [--at SECONDS]]",
                       std::string(arg));
            return std::nullopt;
        }
    }
    return options;
}

int runScreenshot(Application& app, const std::string& path, double seconds, Size framePixels) {
    Director* director = Director::getInstance();
    director->setFrameSize(framePixels);
    View::setCurrent(View::create("", false));
    int code = 1;
    if (app.applicationDidFinishLaunching()) {
        director->mainLoop(0);  // the first scene enters
        constexpr double kStep = 1.0 / 60;
        for (double t = 0; t < seconds && !director->hasEnded();) {
            // The last step is cut short to land on the requested time: 0.04 s runs as two steps
            // of 1/60 and one of about 0.0067.
            const double dt = std::min(kStep, seconds - t);
            director->mainLoop(dt);
            t += dt;
        }
        code = renderToPng(path) ? 0 : 1;
    } else {
        log::error("the application did not launch");
    }
    if (!director->hasEnded()) {
        // mainLoop returns at once while animation is stopped, so an application that stopped it
        // must be started again for this last frame to carry out the end. The view stays current
        // until the scenes have left.
        director->startAnimation();
        director->end();
        director->mainLoop(0);
    }
    View::setCurrent(nullptr);
    return code;
}

int runApplication(Application& app, const RunOptions& options) {
    if (!options.screenshotPath.empty())
        return runScreenshot(app, options.screenshotPath, options.screenshotAt, options.window.pixels);
    return runWindow(app, options.window);
}

int runApplication(Application& app, int argc, const char* const* argv) {
    const std::optional<RunOptions> options = parseRunOptions(argc, argv);
    return options ? runApplication(app, *options) : 2;
}

}  // namespace engine
