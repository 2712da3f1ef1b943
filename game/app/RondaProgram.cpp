#include "app/RondaProgram.h"

#include "base/AdServiceSettings.h"
#include "table/AdmobHelper.h"
#include "app/AppDelegate.h"
#include "base/FirebaseHelper.h"
#include "base/LanguageManager.h"
#include "base/ProgramFiles.h"
#include "app/RondaOnlineChoice.h"
#include "app/RondaUnattended.h"
#include "base/ZMSharedPrefs.h"
#include "engine/device_language.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/keyboard_focus.h"
#include "ui/ZMSceneMenu.h"
#include "ui/ZMSettingsDialog.h"
#include "engine/log.h"
#include "engine/screenshot.h"
#include "engine/user_default.h"
#include "engine/view.h"
#include "engine/window.h"
#include "engine/window_geometry.h"
#include "host/clock.h"
#include "host/data_directory_lock.h"
#include "host/lifecycle.h"
#include "base/ZMRandom.h"
#include "table/ZMTouchListener.h"
#include "sdk/config_json.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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
    return defaultConfigDocument(executable);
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

// Writes the running scene as text, like a screenshot waiting for a scene on the stage.
std::function<void(float)> treeDump(const std::string& path, bool& failed) {
    const auto write = [path, &failed] {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << engine::dumpSceneTree();
        if (!out) {
            fail(fmt::format("cannot write the scene tree to {}", path));
            failed = true;
        }
    };
    return [write](float) {
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) return write();
        director->getScheduler()->performFunctionInMainThread(write);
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
    for (const RondaOptions::Screenshot& dump : options.treeDumps) at(dump.at, treeDump(dump.path, failed));
    for (const RondaOptions::Tap& tap : options.taps) {
        at(tap.at, [point = tap.point](float) {
            engine::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(0, point);
        });
        at(tap.at + kTapSeconds, [point = tap.point](float) {
            engine::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(0, point);
        });
    }
    double end = options.exitAfter.value_or(-1);
    // Headless without an end time stops once the last screenshot or tree dump is written.
    if (options.headless && !options.exitAfter) {
        for (const auto& shot : options.screenshots) end = std::max(end, shot.at);
        for (const auto& dump : options.treeDumps) end = std::max(end, dump.at);
    }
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
    if (options.online.empty()) {
        while (!director->hasEnded()) director->mainLoop(kFrameStep);
    } else {
        // An online game waits on its peer: its virtual time follows the real clock, sped up.
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        double played = 0;
        while (!director->hasEnded()) {
            const double due = std::chrono::duration<double>(Clock::now() - start).count() * options.speed;
            if (played + kFrameStep > due) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            director->mainLoop(kFrameStep);
            played += kFrameStep;
        }
    }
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
// On success the video subsystem is left started for the window, which would otherwise
// start it a second time (tens of milliseconds before the first frame, waiting on the X
// server); the caller stops it.
bool startDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        noDisplay(SDL_GetError());
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        noDisplay("only SDL's \"" + driver + "\" driver, which shows nothing");
        return false;
    }
    return true;
}

// Images and surfaces of a few megabytes come and go as scenes change. glibc raises its
// threshold for giving such blocks their own mappings each time one is freed, after which they
// come from the heap and their memory is not given back: a fixed threshold keeps the resident
// memory close to what is alive.
void keepLargeBlocksMapped() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

int runWindowed(AppDelegate& app, const RondaOptions& options, const fs::path& executable) {
    keepLargeBlocksMapped();
    std::string renderer = options.renderer;
    if (const char* fromEnvironment = std::getenv("RONDA_RENDERER"); renderer.empty() && fromEnvironment)
        renderer = fromEnvironment;
    const auto choice = renderer.empty() ? engine::RendererChoice::Automatic : engine::parseRendererChoice(renderer);
    if (!choice) {
        fail(fmt::format("RONDA_RENDERER takes software or accelerated, not \"{}\"", renderer));
        return 1;
    }
    if (!startDisplay()) return 1;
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
    window.renderer = *choice;
    window.rendererMemo = (fs::path(engine::FileUtils::getInstance()->getWritablePath()) / "opengl-renderer.txt").string();
    // Kept with the data of a run given its own directory, else in the user's config directory.
    window.geometryFile = options.dataDir.empty() ? engine::defaultWindowGeometryFile("ronda")
                                                  : (fs::absolute(options.dataDir) / "window.conf").string();
    window.restoreGeometry = !options.frameSizeGiven;
    window.iconFile = findWindowIcon(executable).string();
    const int code = engine::runWindow(app, window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return code;
}

// The ads service as the configuration document sets it up. A headless run goes through its
// virtual time far faster than a load would take, so there a load takes no time.
sdk::ads::Settings adSettings(const sdk::ConfigValues& values, bool headless) {
    sdk::ads::Settings settings = adServiceSettings(values);
    if (headless) settings.loadDelay = std::chrono::milliseconds(0);
    return settings;
}

}  // namespace

fs::path findPackageDirectory(const RondaOptions& options, const fs::path& executable) {
    if (!options.packageDir.empty()) return options.packageDir;
    if (const char* fromEnvironment = std::getenv("RONDA_PACKAGE_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    // build/<dir>/apps/ronda -> build/<dir>/package
    const fs::path buildTree = executable.parent_path().parent_path() / "package";
    return isPackage(buildTree) ? buildTree : installedPackageDirectory(executable);
}

int runRonda(const RondaOptions& options, const fs::path& executable) {
    if (options.showHelp) {
        std::fputs(rondaUsage().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::printf("ronda %s\n", rondaVersionText());
        return 0;
    }

    const fs::path package = findPackageDirectory(options, executable);
    if (!isPackage(package)) {
        fail(fmt::format("no asset package in {} (build the ronda_assets target, reinstall the package, "
                         "or give --package DIR or RONDA_PACKAGE_DIR)",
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
    // A store that exists but cannot be read must not be replaced by an empty one.
    if (const std::string storeError = engine::UserDefault::getInstance()->loadError(); !storeError.empty()) {
        fail(storeError + " (fix its permissions or the disk; nothing was changed)");
        return 1;
    }
    if (const std::string otherSettings = ZMSharedPrefs::keepStoreOfOtherSettings(); !otherSettings.empty())
        std::fprintf(stderr, "ronda: warning: %s\n", otherSettings.c_str());
    // --lang wins over the player's choice in the settings, which wins over the system's.
    if (!options.language.empty()) {
        engine::setDeviceLanguage(options.language);
    } else if (const std::string chosen = settings::storedLanguage(); !chosen.empty()) {
        engine::setDeviceLanguage(chosen);
    }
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

    constexpr double kMillisecondsPerHour = 3600.0 * 1000;
    host::setClockOffset(static_cast<std::int64_t>(options.clockOffsetHours * kMillisecondsPerHour));

    sdk::ConfigValues values;
    std::string readError;
    if (!document.empty()) values = sdk::readConfigValues(document, readError).value_or(sdk::ConfigValues{});
    AdmobHelper::setServiceSettings(adSettings(values, options.headless));

    const RondaOnlineChoice online = chooseOnline(options.online, std::getenv(kOnlineServerVariable), values);
    if (!online.warning.empty()) std::fprintf(stderr, "ronda: warning: %s; it is not used\n", online.warning.c_str());
    std::string transportError;
    if (!installRondaTransport(online.online, transportError)) {
        fail(transportError);
        return 1;
    }
    // Without --seed every launch draws afresh.
    if (!options.seed) ZMRandom::seedCRandFromClock();
    bool screenshotFailed = false, resultFailed = false;
    scheduleProgramSteps(options, screenshotFailed);
    scheduleUnattendedPlay(options, options.headless, resultFailed);
    host::startHost();
    AppDelegate app;
    // The arrows, Enter and Space play as the mouse does.
    engine::KeyboardFocus keyboard(*engine::Director::getInstance());
    keyboard.setChoosable(ZMTouchListener::mayChoose);
    keyboard.setArrowTaker(ZMSceneMenu::takeArrow);
    int code = options.headless ? runHeadless(app, options) : runWindowed(app, options, executable);
    AdmobHelper::shutdown();
    uninstallRondaTransport();
    host::shutdownHost();
    // A change whose write failed during the game gets one more try.
    if (!engine::UserDefault::getInstance()->flush()) {
        fail("progress could not be saved: the preference store cannot be written");
        if (code == 0) code = 1;
    }
    if (code == 0 && (screenshotFailed || resultFailed)) code = 1;
    return code;
}
