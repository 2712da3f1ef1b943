#pragma once
// The director: the scene stack, the frame loop, the screen geometry, and the engine's
// scheduler and event dispatcher. One per process.
//
// mainLoop(dt) is the one place time enters the engine. Each frame it: runs the main-thread
// queue, advances the scheduler (callbacks and actions), applies a requested scene change,
// draws through the installed draw function, and drains the autorelease pool. Scene changes
// asked for during a frame (in an update, a callback, a touch handler) take effect at the
// end of that frame.

#include "engine/event_dispatcher.h"
#include "engine/ref.h"
#include "engine/scheduler.h"
#include "engine/types.h"

#include <atomic>
#include <functional>
#include <vector>

namespace engine {

class Scene;

class Director {
public:
    // Asked for by nodes, actions and the game at nearly every step, so the made director is
    // answered inline.
    static Director* getInstance() {
        if (Director* made = instance_.load(std::memory_order_acquire)) return made;
        return make();
    }

    // --- scenes ---
    void runWithScene(Scene* scene);
    // Puts the scene over the running one, which is left intact (and paused) underneath.
    void pushScene(Scene* scene);
    // Back to the scene underneath, the same instance; popping the last scene ends the director.
    void popScene();
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return inTransition_; }
    std::size_t getSceneStackSize() const { return stack_.size(); }

    // --- frame loop ---
    void mainLoop(double dt);
    // While stopped, mainLoop does nothing; the first frame after a restart counts as no
    // time, so the time spent away never reaches callbacks or actions.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // Asks the application to stop: at the end of the frame the scenes leave the stage and
    // hasEnded() turns true.
    void end() { endRequested_ = true; }
    bool hasEnded() const { return ended_; }
    // Time until something is due: a timer, an action event, a scene change, queued work.
    double nextEventIn() const;

    // The drawing layer's hook: called with the running scene at the end of every frame.
    void setDrawFunction(std::function<void(Scene&)> draw) { draw_ = std::move(draw); }

    // --- screen geometry, in points unless named pixels ---
    // The view's size in pixels. A change while a scene runs keeps the size that scene was
    // laid out for: it is drawn scaled to fit the new frame and centred, until the layout is
    // released for the new shape (releaseLayout).
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    // Fixed-height policy: the whole design height is shown and the width follows the
    // frame's aspect ratio.
    void setDesignResolutionSize(float width, float height);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // The size scenes are laid out for: the kept layout, else the frame's own shape.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // The size a scene laid out now for the frame's shape would have.
    Size getFrameShapedSize() const;
    // Scenes made from now on follow the frame's shape again.
    void releaseLayout() { keptLayout_ = false; }
    // Told, from setFrameSize, each time the frame's size changes; the id removes it.
    int addFrameSizeObserver(std::function<void()> observer);
    void removeFrameSizeObserver(int id);
    bool isLayoutKept() const { return keptLayout_; }
    // Pixels per point, and where the laid-out area starts in the frame (pixels from the
    // left and from the bottom); the area is centred when the shapes differ.
    float getPixelsPerPoint() const;
    Vec2 getFrameOffset() const;
    // A point of the view in pixels (origin top left, y down) in world points.
    Vec2 convertFrameToWorld(Vec2 pixel) const;
    // Pixels of the loaded images per point; set by start-up, read by the image loaders.
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    float getContentScaleFactor() const { return contentScaleFactor_; }

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &scheduler_.getActionManager(); }
    EventDispatcher* getEventDispatcher() { return &dispatcher_; }

    // Takes every scene off the stage and drops all scenes, callbacks, actions, listeners
    // and queued work; the clock goes back to 0 and the geometry to its defaults. For tests.
    void reset();

private:
    Director() = default;
    static Director* make();
    static inline std::atomic<Director*> instance_{nullptr};
    void applySceneChange();
    void purge();

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    // Whether running_ is a transition; asked at every touch, so kept as running_ changes.
    bool inTransition_ = false;
    RefPtr<Scene> next_;
    bool cleanupRunning_ = false;
    bool animating_ = true;
    bool skipNextDelta_ = false;
    bool endRequested_ = false;
    bool ended_ = false;
    double animationInterval_ = 1.0 / 60;
    std::function<void(Scene&)> draw_;
    Size frameSize_{480, 320};
    Size designSize_{480, 320};
    bool keptLayout_ = false;
    std::vector<std::pair<int, std::function<void()>>> frameSizeObservers_;
    int nextObserverId_ = 1;
    Size layoutSize_;
    float contentScaleFactor_ = 1;
    Scheduler scheduler_;
    EventDispatcher dispatcher_;
};

}  // namespace engine
