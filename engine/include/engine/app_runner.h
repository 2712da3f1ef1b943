#pragma once
// How a program runs the engine: the application's three hooks, and the run loop that calls
// them, in a desktop window or headless for one screenshot.
//
//     int main(int argc, char** argv) {
//         AppDelegate app;
//         return engine::runApplication(app, argc, argv);
//     }

#include "engine/window.h"

#include <optional>
#include <string>

namespace engine {

class Application {
public:
    virtual ~Application() = default;
    // Once, with the view installed; false stops the program.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised, or restored.
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The user closed the window: the program ends right after this, whatever scene runs.
    virtual void applicationWillClose() {}
};

struct RunOptions {
    WindowOptions window;
    // Headless: the scene at `screenshotAt` seconds of virtual time written to this PNG file.
    std::string screenshotPath;
    double screenshotAt = 0;
};

// Reads `--screenshot FILE`, `--at SECONDS` and `--size WIDTHxHEIGHT` (pixels); anything
// unreadable is reported and gives nullopt.
std::optional<RunOptions> parseRunOptions(int argc, const char* const* argv);

// Runs the application in a window, or headless for the screenshot; the program's exit code.
int runApplication(Application& app, const RunOptions& options);
// The same from the command line; a bad command line gives exit code 2.
int runApplication(Application& app, int argc, const char* const* argv);

// Headless: launches the application on a frame of `framePixels`, runs frames of 1/60 s of
// virtual time until `seconds`, and writes the running scene to the PNG file.
int runScreenshot(Application& app, const std::string& path, double seconds, Size framePixels);

}  // namespace engine
