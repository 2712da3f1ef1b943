// The window's place and size kept between runs, and closing the window.
#include "engine/app_runner.h"
#include "engine/director.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "engine/window_geometry.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace engine {
namespace {

// Checks that a window's place and size survive a write and a read, that malformed files are
// refused, where the default file lies, and how a whole window run uses the file. Each file test
// works in its own new temporary directory, so no test sees another's files. The run tests build
// on the same fixture: they write a geometry file, start an app whose first frame posts a quit
// event, and read the file once runWindow has returned. Settings held in environment variables
// belong to the whole process, so the tests that change them put them back or unset them.
class WindowGeometryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/ronda-window-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name = "config/window.conf") const { return (dir / name).string(); }
    void write(const std::string& path, const std::string& text) const {
        // An ofstream creates no directories, and the default path lies in a config directory that
        // SetUp does not make.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    fs::path dir;
};

TEST_F(WindowGeometryFiles, WrittenGeometryIsReadBackAndReplacesTheOldOne) {
    EXPECT_FALSE(readWindowGeometry(file()));  // first run: nothing kept
    // The config directory does not exist yet, so this write has to create it. A negative x is a
    // valid place.
    ASSERT_TRUE(writeWindowGeometry(file(), {-40, 25, 1280, 720}));
    EXPECT_EQ(readWindowGeometry(file()), (WindowGeometry{-40, 25, 1280, 720}));
    ASSERT_TRUE(writeWindowGeometry(file(), {10, 20, 800, 600}));
    EXPECT_EQ(readWindowGeometry(file()), (WindowGeometry{10, 20, 800, 600}));
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

TEST_F(WindowGeometryFiles, AnythingButFourNumbersInRangeIsRefused) {
    // In turn: too few or too many fields, no numbers, a fraction, a width or height out of range,
    // a far-off y, a negative width and trailing text.
    const char* const bad[] = {
        "", "10 20 800", "10 20 800 600 5", "a b c d", "10 20 800.5 600", "10 20 80 600",
        "10 20 800 99999", "10 99999999 800 600", "10 20 -800 600", "10 20 800 600 # comment",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        write(file(), text);
        EXPECT_FALSE(readWindowGeometry(file()));
    }
    // Surrounding whitespace is accepted. With the cases above this brackets the limits: 120
    // passes and 80 fails, 16384 passes and 99999 fails.
    write(file(), " 0 0 120 16384\n");
    EXPECT_EQ(readWindowGeometry(file()), (WindowGeometry{0, 0, 120, 16384}));
}

TEST_F(WindowGeometryFiles, AnUnwritablePlaceIsReportedNotThrown) {
    // A regular file in the directory's place makes the write fail even for root, which missing
    // permissions would not.
    write(file("blocker"), "a file where a directory should be");
    EXPECT_FALSE(writeWindowGeometry(file("blocker/window.conf"), {0, 0, 800, 600}));
}

TEST(WindowGeometryDefault, FollowsXdgConfigHomeElseHome) {
    // Copied into strings because a later setenv may invalidate the pointer getenv returned. An
    // unset variable is kept as an empty string and unset again at the end.
    const std::string oldXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(defaultWindowGeometryFile("ronda"), "/cfg/ronda/window.conf");
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(defaultWindowGeometryFile("ronda"), "/home/player/.config/ronda/window.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(defaultWindowGeometryFile("ronda"), "/home/player/.config/ronda/window.conf");
    oldXdg.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
    oldHome.empty() ? unsetenv("HOME") : setenv("HOME", oldHome.c_str(), 1);
}

// An application that runs one empty scene and notes how the window ends.
struct ClosingApp : Application {
    std::function<void()> atFirstFrame;
    int closeCalls = 0;
    bool directorRunningAtClose = false;
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        scene->schedule([this, scene](float) {
            // The callback would run every frame, so it removes itself first and atFirstFrame is
            // called once. That function must be set before the run, since calling an empty
            // std::function throws.
            scene->unschedule("first");
            atFirstFrame();
        }, "first");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationWillClose() override {
        ++closeCalls;
        // Read inside the hook because the director has ended by the time runWindow returns, when
        // the order could no longer be told.
        directorRunningAtClose = !Director::getInstance()->hasEnded();
    }
};

void pushEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    // SDL copies the event into its queue, so a local one is enough.
    SDL_PushEvent(&event);
}

// The dummy video driver opens windows without a display.
class WindowRuns : public WindowGeometryFiles {
protected:
    void SetUp() override {
        WindowGeometryFiles::SetUp();
        // SDL reads this when its video part starts, so it must be set before runWindow opens the
        // window.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        WindowGeometryFiles::TearDown();
    }
    Harness harness;
};

TEST_F(WindowRuns, ClosingTheWindowCallsTheCloseHookOnceAndKeepsItsSize) {
    ClosingApp app;
    Size frame;
    app.atFirstFrame = [&] {
        frame = Director::getInstance()->getFrameSize();  // the window's pixels
        pushEvent(SDL_QUIT);
        pushEvent(SDL_QUIT);  // a second close while ending changes nothing
    };
    // Differs from the 480 x 320 asked for below, so the frame size shows which of the two was
    // used.
    write(file(), "0 0 640 400\n");
    WindowOptions options{.title = "test", .pixels = {480, 320}, .resizable = true, .geometryFile = file()};
    EXPECT_EQ(runWindow(app, options), 0);
    EXPECT_EQ(app.closeCalls, 1);
    EXPECT_TRUE(app.directorRunningAtClose);
    EXPECT_TRUE(Director::getInstance()->hasEnded());
    EXPECT_EQ(frame, (Size{640, 400}));  // the remembered size, not the asked one
    const auto kept = readWindowGeometry(file());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 640);
    EXPECT_EQ(kept->height, 400);
}

TEST_F(WindowRuns, AnAskedSizeWinsOverTheRememberedOneAndIsKept) {
    ClosingApp app;
    app.atFirstFrame = [] { pushEvent(SDL_QUIT); };
    write(file(), "0 0 640 400\n");
    // The file still holds 640 x 400, but restoreGeometry is off: the window opens at 500 x 300,
    // and that size replaces the old one on closing.
    WindowOptions options{.title = "test", .pixels = {500, 300}, .resizable = true, .geometryFile = file(),
                          .restoreGeometry = false};
    EXPECT_EQ(runWindow(app, options), 0);
    const auto kept = readWindowGeometry(file());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 500);
    EXPECT_EQ(kept->height, 300);
}

}  // namespace
}  // namespace engine
