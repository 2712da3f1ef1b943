/*
 * Runs a recording application both to a PNG and in a window, and tests how the command line is
 * parsed. Each launch calls `build` for its scene and leaves its traces in the application's
 * fields, which the test reads once the run has returned. Screenshot runs are checked by the image
 * they leave on disk. Window runs depend on the video driver, so the tests set SDL_VIDEODRIVER
 * before starting one.
 */
#include "engine/actions_interval.h"
#include "engine/app_runner.h"
#include "engine/director.h"
#include "engine/event_listener_keyboard.h"
#include "engine/event_listener_touch.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "engine/screenshot.h"
#include "engine/sprite.h"
#include "engine/view.h"
#include "image_fixture.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// An application whose launch runs `build`'s scene and notes what happens to it.
class RecordingApp : public Application {
public:
    // Must be set before a run: calling an empty std::function throws.
    std::function<Scene*()> build;
    std::vector<std::string> notes;
    bool windowedAtLaunch = false;

    bool applicationDidFinishLaunching() override {
        // False both with no view and with one that is not windowed. It is read here because the
        // view is gone once the run returns.
        windowedAtLaunch = View::getCurrent() && View::getCurrent()->isWindowed();
        Director::getInstance()->runWithScene(build());
        return true;
    }
    void applicationDidEnterBackground() override {
        notes.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        notes.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
};

// A white 20 x 20 square moving from (0, 100) to (200, 100) in 2 s.
Scene* movingSquare() {
    Scene* scene = Scene::create();
    Sprite* square = Sprite::create();
    square->setTextureRect({0, 0, 20, 20});
    square->setAnchorPoint({0, 0});
    square->setPosition(0, 100);
    square->runAction(MoveTo::create(2, {200, 100}));
    scene->addChild(square);
    return scene;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dir); }
    // GoogleTest builds a new fixture object for each test, so this runs again for each one.
    std::filesystem::path dir = media_test::makeTempDir();
};

TEST_F(ScreenshotTest, DrawsTheSceneAtTheVirtualTimeAsked) {
    struct Case {
        double at;
        int left;
    };
    // 200 points in 2 s is 100 points a second, so at 1 s the left edge is near 100, and after 2 s
    // it rests at 200.
    for (const Case& c : {Case{0, 0}, Case{1, 100}, Case{5, 200}}) {
        SCOPED_TRACE(c.at);
        Harness harness;  // a fresh director: a screenshot run ends it
        RecordingApp app;
        app.build = movingSquare;
        const std::string path = (dir / "shot.png").string();
        ASSERT_EQ(runScreenshot(app, path, c.at, {480, 320}), 0);
        EXPECT_FALSE(View::getCurrent());
        EXPECT_FALSE(app.windowedAtLaunch);
        SurfacePtr image(IMG_Load(path.c_str()));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->w, 480);
        ASSERT_EQ(image->h, 320);
        // A PNG may load in another pixel layout; RGBA32 fixes four bytes per pixel, in a known
        // order, for the reads below.
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_RGBA32, 0));
        int left = -1;
        // The square covers points 100..120, which are rows 200..220 from the top, so row 210
        // crosses its middle.
        for (int x = 0; x < 480 && left < 0; ++x)
            if (media_test::pixelAt(rgba.get(), x, 210).r == 255) left = x;
        // At 100 pixels a second, one frame of 1/60 s is about 1.7 pixels, which the tolerance of
        // 2 takes in.
        EXPECT_NEAR(left, c.left, 2);  // an action starts one frame late
    }
}

TEST_F(ScreenshotTest, NothingToDrawOrNowhereToWriteFails) {
    Harness harness;
    // Has to come before the application runs, since that gives the director a scene.
    EXPECT_FALSE(renderToPng((dir / "none.png").string()));  // no scene runs
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
    RecordingApp app;
    app.build = movingSquare;
    EXPECT_EQ(runScreenshot(app, (dir / "missing" / "dir" / "shot.png").string(), 0, {480, 320}), 1);
}

TEST(RunOptionsTest, ReadsTheCommandLine) {
    struct Case {
        std::vector<const char*> args;
        bool valid;
        std::string screenshot = "";
        double at = 0;
        Size size = {};
    };
    // Refused rows give no values, since the loop checks them only for refusal. A time must be a
    // finite number from 0 up, and a size two numbers in range: 0 and 99999 are both refused as
    // widths.
    const Case cases[] = {
        {{}, true, "", 0, {960, 640}},
        {{"--screenshot", "a.png", "--at", "2.5"}, true, "a.png", 2.5, {960, 640}},
        {{"--size", "1024x768", "--screenshot", "b.png"}, true, "b.png", 0, {1024, 768}},
        {{"--at", "-1"}, false},
        {{"--at", "soon"}, false},
        {{"--at", "inf"}, false},
        {{"--size", "1024"}, false},
        {{"--size", "0x768"}, false},
        {{"--size", "99999x768"}, false},
        {{"--screenshot"}, false},
        {{"--fullscreen"}, false},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"ronda"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(argv.begin(), argv.end())));
        const auto options = parseRunOptions(static_cast<int>(argv.size()), argv.data());
        ASSERT_EQ(options.has_value(), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(options->screenshotPath, c.screenshot);
        EXPECT_EQ(options->screenshotAt, c.at);
        EXPECT_EQ(options->window.pixels, c.size);
    }
}

// Sets an environment variable for one test.
class ScopedEnv {
public:
    // The pointer is kept, not the text, so `name` must outlive this object; string literals do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() { old_.empty() ? unsetenv(name_) : setenv(name_, old_.c_str(), 1); }

private:
    const char* name_;
    // A copy, because setenv() may overwrite the text getenv() returned.
    std::string old_;
};

TEST(WindowTest, WithoutADisplayTheWindowIsRefusedAndNothingLaunches) {
    Harness harness;
    // SDL has no driver of this name, so its video start fails and runWindow() returns without
    // calling `build`.
    ScopedEnv noDisplay("SDL_VIDEODRIVER", "no-such-driver");
    RecordingApp app;
    bool launched = false;
    app.build = [&] {
        launched = true;
        return Scene::create();
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(runWindow(app, {}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no display available"), std::string::npos);
    EXPECT_FALSE(launched);
}

// The dummy video driver opens windows without a display; the events a desktop would send
// are queued from the first frame.
TEST(WindowTest, MouseKeysAndMinimisingReachTheEngine) {
    Harness harness;
    ScopedEnv dummy("SDL_VIDEODRIVER", "dummy");
    RecordingApp app;
    std::vector<std::string>& notes = app.notes;
    app.build = [&] {
        Scene* scene = Scene::create();
        auto* touches = EventListenerTouchOneByOne::create();
        auto note = [&](const char* what, Touch* t) {
            notes.push_back(fmt::format("{} {:g},{:g}", what, t->getLocation().x, t->getLocation().y));
        };
        // `note` is copied because it is a local of `build`, which has returned when the events
        // arrive. What it refers to belongs to the application, which outlives the run.
        touches->onTouchBegan = [=](Touch* t, Event*) { note("began", t); return true; };
        touches->onTouchMoved = [=](Touch* t, Event*) { note("moved", t); };
        touches->onTouchEnded = [=](Touch* t, Event*) { note("ended", t); };
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [&](KeyCode key, Event*) { notes.push_back(fmt::format("key {}", static_cast<int>(key))); };
        Director* director = Director::getInstance();
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        scene->schedule([scene](float) {
            // Unscheduled at its first call, so the events are queued once.
            scene->unschedule("feed");
            auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
            SDL_Event e{};
            // Mouse rows count down from the top: in a window 320 pixels high, y 100 becomes 220
            // and 120 becomes 200.
            e.type = SDL_MOUSEBUTTONDOWN, e.button.button = SDL_BUTTON_LEFT, e.button.x = 100, e.button.y = 100;
            push(e);
            e = {}, e.type = SDL_MOUSEMOTION, e.motion.x = 150, e.motion.y = 120;
            push(e);
            e = {}, e.type = SDL_MOUSEBUTTONUP, e.button.button = SDL_BUTTON_LEFT, e.button.x = 150, e.button.y = 120;
            push(e);
            // Escape and Backspace both arrive as key 6; the letter leaves no note.
            for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_a}) {
                e = {}, e.type = SDL_KEYUP, e.key.keysym.sym = key;
                push(e);
            }
            for (Uint8 change : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
                e = {}, e.type = SDL_WINDOWEVENT, e.window.event = change;
                push(e);
            }
            // Comes last, as it ends the run; the events ahead of it are handled first.
            e = {}, e.type = SDL_QUIT;
            push(e);
        }, "feed");
        return scene;
    };
    EXPECT_EQ(runWindow(app, {.title = "test", .pixels = {480, 320}, .resizable = true}), 0);
    EXPECT_TRUE(app.windowedAtLaunch);
    EXPECT_FALSE(View::getCurrent());
    const std::vector<std::string> expected{"began 100,220", "moved 150,200", "ended 150,200", "key 6",
                                            "key 6",         "background",    "foreground"};
    EXPECT_EQ(notes, expected);
}

}  // namespace
