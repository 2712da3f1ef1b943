#pragma once
// Actions: timed changes of a node, driven by the action manager on the engine's virtual clock.
//
// An action works in absolute virtual time. It is started at a moment and then brought to
// later moments; its state at any moment depends on that moment alone, never on the steps
// taken to get there, so frames of 1/60 s, one large step and jumps from event to event give
// the same node state whenever a callback runs.
//
// An event is a moment where something discrete happens: an instant action, the start of a
// sequence's next step, the end of an action. nextEventTime() tells the clock when the next
// one is due so that it never steps over it. The driving interface below (start, advance,
// settle, ...) is called by the action manager and by composite actions, not by game code.

#include "engine/action_storage.h"
#include "engine/ref.h"

#include <cstdint>
#include <limits>

namespace engine {

class Node;

// Shared by every action of one run: set when the run is stopped or its node paused, so that
// composites stop at once when a callback of theirs stops or pauses their node. Held through
// RefPtr by the run and by every action started in it; counted without atomics, like Ref,
// since actions live on the main thread.
class ActionRunState {
public:
    ActionRunState() = default;
    ActionRunState(const ActionRunState&) = delete;
    ActionRunState& operator=(const ActionRunState&) = delete;
    static void* operator new(std::size_t bytes) { return action_storage::allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) { action_storage::release(block, bytes); }

    void retain() { ++holders_; }
    void release() {
        if (--holders_ == 0) delete this;
    }

    bool stopped = false;
    bool paused = false;

private:
    std::uint32_t holders_ = 0;
};

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    static constexpr double NEVER = std::numeric_limits<double>::infinity();

    // Made and dropped with every animation: the blocks are kept for the next actions.
    static void* operator new(std::size_t bytes) { return action_storage::allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) { action_storage::release(block, bytes); }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    Node* getTarget() const { return target_; }
    bool isDone() const { return done_; }

    // --- driving interface ---
    virtual void start(Node* target, double time, ActionRunState* run);
    // Brings the action to `time`, running every event due at or before it.
    virtual void advance(double time) = 0;
    // Brings continuous changes to `time` without running any event or finishing any step.
    virtual void settle(double time) {}
    // When the next event is due; NEVER once done. It moves only when the action is started,
    // advanced or shifted, which lets the manager keep its runs ordered by it.
    virtual double nextEventTime() const = 0;
    // Whether settling may change the node before the next event. Like nextEventTime(), it
    // changes only when the action is started, advanced or shifted: a run that waits (a delay,
    // an instant step) is then skipped by every settling until its next event.
    virtual bool movesBetweenEvents() const { return false; }
    // When the action ended; meaningful once done.
    double endTime() const { return end_; }
    // Moves every stored moment later by `delta` (the node was paused that long).
    virtual void shift(double delta);
    // The action is being stopped before its end.
    virtual void stop() {}

protected:
    Action() = default;
    bool halted() const { return run_ && (run_->stopped || run_->paused); }
    void finish(double endTime) {
        done_ = true;
        end_ = endTime;
    }

    Node* target_ = nullptr;
    double start_ = 0;
    double end_ = 0;
    bool done_ = false;
    RefPtr<ActionRunState> run_;

private:
    int tag_ = INVALID_TAG;
    // Whether an action manager holds a run of this action, so that adding it checks at once.
    friend class ActionManager;
    bool managed_ = false;
};

// An action of known length.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(duration_); }

protected:
    explicit FiniteTimeAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double duration_;
};

// An action that changes its node continuously from its start to its end. Subclasses set the
// node in update(progress), progress going from 0 to exactly 1.
class ActionInterval : public FiniteTimeAction {
public:
    void start(Node* target, double time, ActionRunState* run) override;
    void advance(double time) override;
    void settle(double time) override;
    double nextEventTime() const override { return done_ ? NEVER : end_; }
    bool movesBetweenEvents() const override { return !done_; }

protected:
    explicit ActionInterval(double duration) : FiniteTimeAction(duration) {}
    virtual void update(float progress) {}
    float progressAt(double time) const;
};

// An action that happens at one moment.
class ActionInstant : public FiniteTimeAction {
public:
    void advance(double time) override;
    double nextEventTime() const override { return done_ ? NEVER : start_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    virtual void execute() = 0;
};

// a + (b - a) * p, and exactly b at the end.
inline float lerpTo(float a, float b, float progress) {
    return progress >= 1 ? b : a + (b - a) * progress;
}

// std::lround for a colour or opacity channel's value (0 to 255), without the library call
// that fades and tints made at every frame. Halves go away from zero; the fraction of a float
// of that size is exact, so the result is lround's.
inline long roundChannel(float value) {
    const long whole = static_cast<long>(value);
    const float fraction = value - static_cast<float>(whole);
    return whole + (fraction >= 0.5f) - (fraction <= -0.5f);
}

}  // namespace engine
