#pragma once
// The drawing view: what the director draws into, a desktop window or, headless, nothing
// but a frame size. The run loop installs the view before the application launches, so the
// launch code finds one and reuses it; launch code running without a run loop (tests, tools)
// can make a headless one. The frame size itself is kept by the director.

#include "engine/ref.h"
#include "engine/types.h"

#include <string>

namespace engine {

class View : public Ref {
public:
    // The installed view, or null.
    static View* getCurrent();
    // Installs (retains) the view; null uninstalls.
    static void setCurrent(View* view);

    // Headless unless `windowed` (which only the run loop, owning the window, asks for).
    static View* create(const std::string& title, bool windowed = false);

    const std::string& getTitle() const { return title_; }
    bool isWindowed() const { return windowed_; }
    // The director's frame size, in pixels.
    Size getFrameSize() const;

protected:
    View(std::string title, bool windowed) : title_(std::move(title)), windowed_(windowed) {}

private:
    std::string title_;
    bool windowed_;

    template <typename T, typename... Args>
    friend T* makeAutoreleased(Args&&... args);
};

}  // namespace engine
