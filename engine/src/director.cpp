/*
 * Runs the frame loop and the scene stack, and maps between frame pixels and world points. Scene
 * calls only record the next scene; mainLoop() puts it on stage after the scheduler has run, so a
 * scene is not swapped out in the middle of its own update. Ending is likewise carried out inside
 * a frame, by purge(), after which mainLoop() does nothing until reset(). Geometry is derived from
 * the frame size and the design size on demand.
 */
#include "engine/director.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/transition.h"

#include <cmath>

namespace engine {

Director* Director::make() {
    // Never destroyed: nodes released during exit still reach it.
    static Director* instance = new Director();
    // Release order publishes the finished object to threads that load the pointer with acquire.
    instance_.store(instance, std::memory_order_release);
    return instance;
}

// --- scenes ---

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_ || !stack_.empty()) {
        log::error("director: runWithScene while a scene runs; use replaceScene");
        return;
    }
    pushScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // The covered scene exits without cleanup, as it stays on the stack and may come back.
    cleanupRunning_ = false;
    stack_.emplace_back(scene);
    next_ = scene;
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    // Popping the last scene ends the run; otherwise the popped scene is cleaned up once the one
    // below takes over.
    if (stack_.empty()) {
        end();
        return;
    }
    cleanupRunning_ = true;
    next_ = stack_.back();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) return runWithScene(scene);
    cleanupRunning_ = true;
    // Only the top of the stack changes; scenes below it stay.
    stack_.back() = scene;
    next_ = scene;
}


void Director::applySceneChange() {
    // Local references keep the outgoing scene alive through its exit calls and after running_
    // changes. next_ is taken before any callback runs, so a change requested by one waits for the
    // next frame.
    RefPtr<Scene> outgoing = running_;
    RefPtr<Scene> incoming = std::move(next_);
    const bool leavingTransition = dynamic_cast<TransitionScene*>(outgoing.get()) != nullptr;
    auto* enteringTransition = dynamic_cast<TransitionScene*>(incoming.get());

    if (enteringTransition) {
        // The outgoing scene stays on stage until the transition ends.
        enteringTransition->setOutgoing(outgoing.get(), cleanupRunning_);
    } else if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (cleanupRunning_) outgoing->cleanup();
    }
    running_ = incoming;
    inTransition_ = enteringTransition != nullptr;
    // A transition put its incoming scene on stage already.
    if (!leavingTransition && running_) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

void Director::purge() {
    if (running_) {
        // A scene that is not on stage skips the exit calls but still gets its cleanup.
        if (running_->isRunning()) {
            running_->onExitTransitionDidStart();
            running_->onExit();
        }
        running_->cleanup();
    }
    running_ = nullptr;
    inTransition_ = false;
    next_ = nullptr;
    stack_.clear();
    endRequested_ = false;
    ended_ = true;
}

// --- frame loop ---

void Director::mainLoop(double dt) {
    if (!animating_ || ended_) return;
    // The negated test also turns a NaN step into 0, not just a negative one.
    if (skipNextDelta_ || !(dt > 0)) dt = 0;
    skipNextDelta_ = false;
    scheduler_.getMainThreadQueue().runPending();
    scheduler_.advance(dt);
    // Comes after the scheduler and before drawing, so a scene requested during this frame's
    // updates is already the one drawn.
    if (next_) applySceneChange();
    if (endRequested_) {
        purge();
    } else if (draw_ && running_) {
        draw_(*running_);
    }
    // Drained last, so objects autoreleased during the frame live until it has been drawn.
    AutoreleasePool::instance().drain();
}

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    // The first frame after a stop counts as no time, so the length of the pause does not reach
    // the scheduler. A call while already animating drops nothing.
    if (!animating_) skipNextDelta_ = true;
    animating_ = true;
}

double Director::nextEventIn() const {
    if (!animating_ || ended_) return Action::NEVER;
    // Pending work asks for a frame at once; otherwise the scheduler's next event sets the wait.
    if (next_ || endRequested_ || !scheduler_.getMainThreadQueue().empty()) return 0;
    return scheduler_.nextEventIn();
}

// --- geometry ---

void Director::setFrameSize(const Size& pixels) {
    const bool changed = pixels.width != frameSize_.width || pixels.height != frameSize_.height;
    // The first resize under a running scene freezes the layout at its old size, which must be
    // read before frameSize_ changes. With design 480x320, going from 960x640 to 1000x640 keeps
    // the window at 480x320: scale min(2.08, 2) = 2, with 20 pixels left over on each side.
    if (changed && running_ && !keptLayout_) {
        layoutSize_ = getFrameShapedSize();
        keptLayout_ = true;
    }
    frameSize_ = pixels;
    if (!changed) return;
    // An observer may remove itself (or another) while told.
    const auto observers = frameSizeObservers_;
    for (const auto& [id, observer] : observers) observer();
}

int Director::addFrameSizeObserver(std::function<void()> observer) {
    frameSizeObservers_.emplace_back(nextObserverId_, std::move(observer));
    return nextObserverId_++;
}

void Director::removeFrameSizeObserver(int id) {
    std::erase_if(frameSizeObservers_, [id](const auto& entry) { return entry.first == id; });
}

void Director::setDesignResolutionSize(float width, float height) { designSize_ = {width, height}; }

Size Director::getFrameShapedSize() const {
    // The design height is kept and the width follows the frame's shape: 1280x720 with design
    // 480x320 gives about 568.9x320. The test avoids dividing by a zero height.
    if (frameSize_.height <= 0 || designSize_.height <= 0) return designSize_;
    return {frameSize_.width * designSize_.height / frameSize_.height, designSize_.height};
}

Size Director::getWinSize() const { return keptLayout_ ? layoutSize_ : getFrameShapedSize(); }

float Director::getPixelsPerPoint() const {
    const Size win = getWinSize();
    if (win.width <= 0 || win.height <= 0 || frameSize_.height <= 0) return 1;
    // The smaller ratio makes the whole layout fit; getFrameOffset() centres it in what is left.
    return std::min(frameSize_.width / win.width, frameSize_.height / win.height);
}

Vec2 Director::getFrameOffset() const {
    const Size win = getWinSize();
    const float scale = getPixelsPerPoint();
    return {(frameSize_.width - win.width * scale) * 0.5f, (frameSize_.height - win.height * scale) * 0.5f};
}

Vec2 Director::convertFrameToWorld(Vec2 pixel) const {
    const float scale = getPixelsPerPoint();
    const Vec2 offset = getFrameOffset();
    // Frame pixels count down from the top and world points up from the bottom. In a 1000x640
    // frame with scale 2 and offset (20, 0), pixel (20, 640) is (0, 0) and pixel (20, 0) is (0,
    // 320).
    return {(pixel.x - offset.x) / scale, (frameSize_.height - offset.y - pixel.y) / scale};
}

// --- tests ---

void Director::reset() {
    purge();
    // Undoes what purge() has just set, so that mainLoop() runs again. Frame size observers stay
    // registered.
    ended_ = false;
    cleanupRunning_ = false;
    animating_ = true;
    skipNextDelta_ = false;
    animationInterval_ = 1.0 / 60;
    draw_ = nullptr;
    frameSize_ = {480, 320};
    designSize_ = {480, 320};
    keptLayout_ = false;
    contentScaleFactor_ = 1;
    scheduler_.reset();
    dispatcher_.removeAllEventListeners();
    AutoreleasePool::instance().drain();
}

}  // namespace engine
