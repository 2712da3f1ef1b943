/*
 * Opens an SDL window, runs the application in it and tears everything down in order. runWindow
 * starts the video subsystem, picks the place and size, creates window and renderer, and gives
 * them to a WindowLoop. Its run method launches the application, then alternates between handling
 * the queued events and one Director step, which draws through the function set there. Mouse and
 * keys go to the Director's event dispatcher as touches and key codes. On the way out the geometry
 * is saved first, then the scenes go, then the renderer, and the window last.
 */
#include "engine/window.h"

#include "engine/app_runner.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "engine/window_geometry.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <optional>

namespace engine {
namespace {

// Seconds from an arbitrary start, so only differences between two calls mean anything.
double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

// The keys the keyboard focus moves and chooses with.
KeyCode focusKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        default: return KeyCode::None;
    }
}

// One open window with its renderer, and what the loop remembers between events.
class WindowLoop {
public:
    WindowLoop(Application& app, SDL_Window* window, SDL_Renderer* sdl, std::string geometryFile)
        : app_(app), window_(window), renderer_(sdl), director_(*Director::getInstance()),
          geometryFile_(std::move(geometryFile)) {}

    int run();

private:
    void updateFrameSize();
    Vec2 worldPoint(int windowX, int windowY) const;
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void leaveStage();
    void toggleFullScreen();
    void rememberGeometry() const;

    Application& app_;
    SDL_Window* window_;
    Renderer renderer_;
    Director& director_;
    const std::string geometryFile_;
    bool quit_ = false;
    // Set between the background call and the foreground call, so that the application gets them
    // strictly in turn.
    bool minimised_ = false;
    // True from a left press to its release; moves and releases outside that span are not sent as
    // touches.
    bool mouseDown_ = false;
};

// The size is in pixels of the renderer's output, not in window units. A zero side is ignored and
// the last frame size stays, which keeps later divisions by it meaningful.
void WindowLoop::updateFrameSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.sdlRenderer(), &w, &h);
    if (w > 0 && h > 0) director_.setFrameSize({static_cast<float>(w), static_cast<float>(h)});
}

// Window coordinates are not pixels on high-density screens.
Vec2 WindowLoop::worldPoint(int windowX, int windowY) const {
    // Scales by frame size over window size: with a window 800 wide and a frame of 1600 pixels, x
    // = 100 becomes 200. The starting values and the max with 1 rule out a division by zero.
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const Size frame = director_.getFrameSize();
    return director_.convertFrameToWorld({static_cast<float>(windowX) * frame.width / static_cast<float>(std::max(1, windowW)),
                                          static_cast<float>(windowY) * frame.height / static_cast<float>(std::max(1, windowH))});
}

void WindowLoop::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: updateFrameSize(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!minimised_) {
                minimised_ = true;
                app_.applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // These events also come without a minimise before them, for instance when the window
            // is first shown, and must not then count as a return to the foreground.
            if (minimised_) {
                minimised_ = false;
                app_.applicationWillEnterForeground();
            }
            break;
        default: break;
    }
}

void WindowLoop::handle(const SDL_Event& event) {
    EventDispatcher& input = *director_.getEventDispatcher();
    switch (event.type) {
        case SDL_QUIT:
            // The application is told once, however many quit events are queued, and while its
            // scenes are still there.
            if (!quit_) app_.applicationWillClose();
            quit_ = true;
            break;
        case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
        case SDL_MOUSEBUTTONDOWN:
            // The mouse acts as a single finger with id 0. Other buttons do nothing, and a second
            // press before the release is dropped, so began and ended stay paired.
            if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                input.dispatchTouchBegan(0, worldPoint(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) input.dispatchTouchMoved(0, worldPoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                input.dispatchTouchEnded(0, worldPoint(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The x and y of a wheel event are scroll amounts, so the pointer's place has to be
            // asked for separately.
            SDL_GetMouseState(&x, &y);
            // A flipped wheel reports the opposite sign; negating it gives the same direction on
            // all settings.
            const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
            input.dispatchMouseScroll(notches, worldPoint(x, y));
            break;
        }
        case SDL_KEYDOWN:
            // Holding a key down gives one press, not a stream of them.
            if (event.key.repeat) break;
            if (isBackKey(event.key.keysym.sym)) input.dispatchKeyPressed(KeyCode::Back);
            else if (event.key.keysym.sym == SDLK_F11) toggleFullScreen();
            else if (const KeyCode key = focusKey(event.key.keysym.sym); key != KeyCode::None) input.dispatchKeyPressed(key);
            break;
        case SDL_KEYUP:
            if (isBackKey(event.key.keysym.sym)) input.dispatchKeyReleased(KeyCode::Back);
            else if (const KeyCode key = focusKey(event.key.keysym.sym); key != KeyCode::None) input.dispatchKeyReleased(key);
            break;
        default: break;
    }
}

void WindowLoop::toggleFullScreen() {
    // The desktop flag contains the plain full-screen bit, so the test against zero is true for
    // either mode.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log::warn("cannot switch full screen: {}", SDL_GetError());
}

// The place and size of the window as the user left it; a minimised or full-screen window
// says nothing about that, and the last one stays.
void WindowLoop::rememberGeometry() const {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // An empty file name turns the saving off.
    if (geometryFile_.empty() || (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN_DESKTOP))) return;
    WindowGeometry geometry;
    SDL_GetWindowPosition(window_, &geometry.x, &geometry.y);
    SDL_GetWindowSize(window_, &geometry.width, &geometry.height);
    writeWindowGeometry(geometryFile_, geometry);
}

// Scenes leave the stage before the window and its textures go.
void WindowLoop::leaveStage() {
    // The draw function captures the loop object, so it must be gone before that object is; it
    // also keeps the last step below from drawing.
    director_.setDrawFunction(nullptr);
    if (director_.hasEnded()) return;
    // The loop can be left while animation is stopped, so it is started again before the closing
    // step.
    director_.startAnimation();
    director_.end();
    director_.mainLoop(0);
}

int WindowLoop::run() {
    // The Director needs the frame size and the current view must be set before the application
    // launches, as its start-up code may ask for both.
    updateFrameSize();
    View::setCurrent(View::create(SDL_GetWindowTitle(window_), true));
    director_.setDrawFunction([this](Scene& scene) {
        renderer_.setViewport(Viewport::fromDirector());
        renderer_.renderFrame(scene);
        SDL_RenderPresent(renderer_.sdlRenderer());
    });
    // A failed launch takes the same way out as a normal end, apart from saving the geometry, and
    // gives exit code 1.
    if (!app_.applicationDidFinishLaunching()) {
        log::error("the application did not launch");
        leaveStage();
        View::setCurrent(nullptr);
        return 1;
    }
    double last = secondsNow();
    double nextFrame = last;
    while (!quit_ && !director_.hasEnded()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        // Leaves without another step once the application has been told that it closes.
        if (quit_) break;
        if (!director_.isAnimating()) {
            // In the background: nothing runs, so sleep until something happens.
            SDL_WaitEventTimeout(nullptr, 100);
            // The wait leaves the event in the queue for the next poll. Both times restart here,
            // so the hours spent in the background do not reach the scenes as one huge time step.
            last = nextFrame = secondsNow();
            continue;
        }
        const double now = secondsNow();
        // The step is the time really passed since the last one, not the nominal interval.
        director_.mainLoop(now - last);
        last = now;
        // Pace to the animation interval whatever vsync gives; after a stall, start afresh.
        const double interval = director_.getAnimationInterval();
        // Adding to the due time, not to the present, keeps rounding from piling up. At an
        // interval of 16.7 ms, a step that ends after 5 ms leaves 11.7 and sleeps 11. One that
        // ends after 25 ms is 8.3 late, so the next frame catches up; after 40 ms the delay of
        // 23.3 exceeds the interval and the schedule restarts from now.
        nextFrame += interval;
        const double ahead = nextFrame - secondsNow();
        if (ahead > 0)
            SDL_Delay(static_cast<Uint32>(ahead * 1000));
        else if (-ahead > interval)
            nextFrame = secondsNow();
    }
    // Read while the window is still open, as position and size come from it.
    rememberGeometry();
    leaveStage();
    View::setCurrent(nullptr);
    return 0;
}

// The remembered place when it still lies on a screen (displays change between runs).
std::optional<WindowGeometry> rememberedGeometry(const WindowOptions& options) {
    // Without a file name, or with restoring switched off, the caller's default size is used.
    // Switching it off does not stop the saving at the end.
    if (options.geometryFile.empty() || !options.restoreGeometry) return std::nullopt;
    const std::optional<WindowGeometry> geometry = readWindowGeometry(options.geometryFile);
    if (!geometry) return std::nullopt;
    const SDL_Rect window{geometry->x, geometry->y, geometry->width, geometry->height};
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds, overlap;
        // Any overlap with one display is enough, even if most of the window lies outside.
        if (SDL_GetDisplayBounds(display, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &overlap)) return geometry;
    }
    // The screen it was on is gone: the size is kept and the window is centred.
    return WindowGeometry{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, geometry->width, geometry->height};
}

// A missing or unreadable icon costs a warning, not the window.
void setIcon(SDL_Window* window, const std::string& file) {
    if (file.empty()) return;
    SDL_Surface* icon = IMG_Load(file.c_str());
    if (!icon) {
        log::warn("window icon {}: {}", file, IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    // SDL makes its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(icon);
}

}  // namespace

// Blocks until the window closes and returns an exit code: 1 when there is no display, window or
// renderer, otherwise what the loop gives.
int runWindow(Application& app, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("no display available ({}); to draw without one, run with --screenshot FILE [--at SECONDS]",
                   SDL_GetError());
        return 1;
    }
    // Must come after the video subsystem starts, since the check of remembered places asks SDL
    // for the displays.
    const WindowGeometry geometry = rememberedGeometry(options).value_or(
        WindowGeometry{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(std::lround(options.pixels.width)),
                       static_cast<int>(std::lround(options.pixels.height))});
    const int width = geometry.width, height = geometry.height;
    const Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), geometry.x, geometry.y, width, height, flags);
    if (window) setIcon(window, options.iconFile);
    // Stays null when the window failed too, so the one test below covers both failures.
    SDL_Renderer* sdl = window ? createWindowRenderer(window, options.renderer, options.rendererMemo) : nullptr;
    if (!sdl) {
        // The error text is read before the clean-up calls, which could replace it.
        log::error("cannot open a {} x {} window: {}", width, height, SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    int code;
    {
        WindowLoop loop(app, window, sdl, options.geometryFile);  // its renderer owns `sdl`
        code = loop.run();
    }
    // The block above has ended by now, so the renderer is destroyed before the window it draws
    // into.
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return code;
}

}  // namespace engine
