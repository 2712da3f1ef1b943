#pragma once
// The application's hooks, called by the engine's run loop: once at launch, and each time
// the application goes to the background or comes back.

#include "engine/app_runner.h"

class AppDelegate : public engine::Application {
public:
    // The drawing surface asked for before the view is made.
    struct SurfaceAttributes {
        int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
        int depthBits = 24;
        int stencilBits = 8;
        int multisamples = 0;
    };
    static SurfaceAttributes surfaceAttributes() { return {}; }

    // The game's one name: the window title, the rules screen and README say the same.
    static constexpr const char* kWindowName = "Ronda";

    // The start-up sequence: the view (the installed one, else a new one), the frame
    // interval, the design resolution, the resource set and content scale by the frame
    // height, the search paths into the copied assets, the shared record, the local
    // identity, the wait scene, remote configuration and the advertising start.
    bool applicationDidFinishLaunching() override;
    // Only stop and restart the frame loop; music and timers are not touched.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Closing the desktop window ends the game as the Back key on the menu does.
    void applicationWillClose() override;

private:
    // The remote computer names, and the host's callbacks with their follow-ups.
    static void connectServices();
};
