#pragma once
// The desktop window: an SDL window and renderer the director draws into, real time for the
// frame loop, and the mouse and keys as the engine's touches and Back key.

#include "engine/renderer_choice.h"
#include "engine/types.h"

#include <string>

namespace engine {

class Application;

struct WindowOptions {
    std::string title = "Ronda";
    Size pixels{960, 640};
    bool resizable = true;
    RendererChoice renderer = RendererChoice::Automatic;
    // Where the automatic choice remembers the machine's OpenGL renderer; empty: nowhere.
    std::string rendererMemo;
    // Where the window's place and size are kept between runs (window_geometry.h); empty:
    // not kept. With `restoreGeometry` false the file is written at the end but not read.
    std::string geometryFile;
    bool restoreGeometry = true;
    // An image file (PNG) shown as the window's icon; empty: the system's default.
    std::string iconFile;
};

// Opens the window, installs it as the view, launches the application and runs frames until
// the window is closed or the director ends. The exit code: 1 when no window can be opened
// (no display, with a message saying so) or the launch fails.
//
// Each frame: the elapsed real time goes to the director's main loop, which draws; frames
// are paced to the director's animation interval by vsync or by sleeping. Left mouse button
// down / drag / up is touch 0 began / moved / ended at the world point under the pointer;
// Escape and Backspace are the Back key; the arrows, Enter and Space their key codes (held
// arrows do not repeat); F11 switches between full screen and a window.
// Minimising calls the application's background hook and restoring its foreground hook.
// Closing the window calls its close hook, then the director ends as the program would end
// it. A resized window keeps the design height and shows more or less width.
int runWindow(Application& app, const WindowOptions& options);

}  // namespace engine
