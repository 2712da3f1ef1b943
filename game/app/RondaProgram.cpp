#include "app/RondaProgram.h"

#include "app/AppDelegate.h"
#include "app/FirebaseHelper.h"
#include "app/LanguageManager.h"
#include "engine/device_language.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/screenshot.h"
#include "engine/view.h"
#include "engine/window.h"
#include "host/data_directory_lock.h"
#include "host/lifecycle.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr double kFrameStep = 1.0 / 60;
// A tap is a touch held this long.
constexpr float kTapSeconds = 0.05f;

// The owner of the program's scheduled steps (they belong to no node).
const int kProgramTarget = 0;

void fail(const std::string& message) { std::fprintf(stderr, "ronda: %s\n", message.c_str()); }

// A second copy on the same data directory says so, in the player's language, on stderr and,
// in a window, in a message box, since a game started from the desktop has no terminal.
void sayAlreadyRunning(bool headless) {
    const std::string message = LanguageManager(engine::deviceLanguage()).getStringForKey("already_running");
    fail(message);
    if (!headless)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, AppDelegate::kWindowName, message.c_str(), nullptr);
}

// A package holds at least the English texts.
bool isPackage(const fs::path& directory) {
    std::error_code error;
    return fs::is_regular_file(directory / "locales" / "en.json", error);
}

fs::path configDocument(const RondaOptions& options, const fs::path& executable) {
    if (options.noConfig) return {};
    if (!options.configFile.empty()) return options.configFile;
    return executable.parent_path() / "remote-config.json";
}

void writeScreenshot(const std::string& path, bool& failed) {
    if (engine::renderToPng(path)) std::fprintf(stderr, "ronda: wrote %s\n", path.c_str());
    else failed = true;
}

// Writes the running scene. Asked before the first scene is on the stage (at 0 s, in the
// launch frame), it waits for the start of the next frame.
std::function<void(float)> screenshot(const std::string& path, bool& failed) {
    return [path, &failed](float) {
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) return writeScreenshot(path, failed);
        director->getScheduler()->performFunctionInMainThread([path, &failed] { writeScreenshot(path, failed); });
    };
}

// The screenshots, taps and end of the run, on the engine's clock: virtual time headless,
// real time in a window. `failed` turns true when a screenshot cannot be written.
void scheduleProgramSteps(const RondaOptions& options, bool& failed) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    int step = 0;
    const auto at = [&](double seconds, std::function<void(float)> action) {
        scheduler->scheduleOnce(std::move(action), &kProgramTarget, fmt::format("step{}", step++),
                                static_cast<float>(seconds), false);
    };
    for (const RondaOptions::Screenshot& shot : options.screenshots) at(shot.at, screenshot(shot.path, failed));
    for (const RondaOptions::Tap& tap : options.taps) {
        at(tap.at, [point = tap.point](float) {
            engine::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(0, point);
        });
        at(tap.at + kTapSeconds, [point = tap.point](float) {
            engine::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(0, point);
        });
    }
    double end = options.exitAfter.value_or(-1);
    // Headless without an end time stops once the last screenshot is written.
    if (options.headless && !options.exitAfter)
        for (const auto& shot : options.screenshots) end = std::max(end, shot.at);
    // Like a screenshot, an end asked in the launch frame waits for the next one, so that a
    // screenshot at 0 s is still written.
    if (end >= 0) {
        at(end, [](float) {
            engine::Director* director = engine::Director::getInstance();
            if (director->getRunningScene()) return director->end();
            director->getScheduler()->performFunctionInMainThread([] { engine::Director::getInstance()->end(); });
        });
    }
}

int runHeadless(AppDelegate& app, const RondaOptions& options) {
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(options.frameSize);
    engine::View::setCurrent(engine::View::create(AppDelegate::kWindowName));
    if (!app.applicationDidFinishLaunching()) {
        fail("the game did not launch");
        return 1;
    }
    director->mainLoop(0);  // the first scene enters
    while (!director->hasEnded()) director->mainLoop(kFrameStep);
    engine::View::setCurrent(nullptr);
    return 0;
}

void noDisplay(const std::string& why) {
    fail(fmt::format("no display available ({}); run with --headless and --screenshot FILE --at SECONDS "
                     "or --exit-after SECONDS to play without one",
                     why));
}

// Without a display SDL falls back on its drivers that show nothing; a window there would run
// unseen, so only a driver asked for by name through SDL_VIDEODRIVER may be one of them.
bool hasDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        noDisplay(SDL_GetError());
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        noDisplay("only SDL's \"" + driver + "\" driver, which shows nothing");
        return false;
    }
    return true;
}

int runWindowed(AppDelegate& app, const RondaOptions& options) {
    if (!hasDisplay()) return 1;
    const AppDelegate::SurfaceAttributes surface = AppDelegate::surfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, surface.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, surface.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, surface.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, surface.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, surface.multisamples);
    engine::WindowOptions window;
    window.title = AppDelegate::kWindowName;
    window.pixels = options.frameSize;
    return engine::runWindow(app, window);
}

}  // namespace

fs::path findPackageDirectory(const RondaOptions& options, const fs::path& executable) {
    if (!options.packageDir.empty()) return options.packageDir;
    if (const char* fromEnvironment = std::getenv("RONDA_PACKAGE_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    // build/<dir>/apps/ronda -> build/<dir>/package
    return executable.parent_path().parent_path() / "package";
}

int runRonda(const RondaOptions& options, const fs::path& executable) {
    if (options.showHelp) {
        std::fputs(rondaUsage().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::printf("ronda %s\n", RONDA_VERSION);
        return 0;
    }

    const fs::path package = findPackageDirectory(options, executable);
    if (!isPackage(package)) {
        fail(fmt::format("no asset package in {} (build the ronda_assets target, or give --package DIR "
                         "or RONDA_PACKAGE_DIR)",
                         package.string()));
        return 1;
    }
    const fs::path document = configDocument(options, executable);
    std::error_code error;
    if (!document.empty() && !fs::is_regular_file(document, error)) {
        fail(fmt::format("cannot read the configuration document {} (give --config FILE or --config none)",
                         document.string()));
        return 1;
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setPackagePath(fs::absolute(package).string());
    if (!options.dataDir.empty()) {
        fs::create_directories(options.dataDir, error);
        if (error) {
            fail(fmt::format("cannot use the data directory {}: {}", options.dataDir, error.message()));
            return 1;
        }
        files->setWritablePath(fs::absolute(options.dataDir).string());
    }
    if (!options.language.empty()) engine::setDeviceLanguage(options.language);
    if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 1);

    const host::DataDirectoryLock lock(files->getWritablePath());
    if (lock.outcome() == host::DataDirectoryLock::Outcome::HeldByAnother) {
        sayAlreadyRunning(options.headless);
        return 1;
    }
    if (lock.outcome() == host::DataDirectoryLock::Outcome::Unavailable)
        engine::log::warn("cannot lock the data directory ({}); another copy of the game would go unnoticed",
                          lock.error());

    sdk::RemoteConfig::Options service;
    service.document = document;
    service.storageDirectory = files->getWritablePath();
    service.activateDocumentAtStart = !document.empty();
    FirebaseHelper::setServiceOptions(service);

    bool screenshotFailed = false;
    scheduleProgramSteps(options, screenshotFailed);
    host::startHost();
    AppDelegate app;
    int code = options.headless ? runHeadless(app, options) : runWindowed(app, options);
    host::shutdownHost();
    if (code == 0 && screenshotFailed) code = 1;
    return code;
}
