#pragma once
// The engine's clock. Time enters through advance(dt), called once per frame by the director.
//
// advance() first calls the per-frame callbacks with dt, then moves the clock forward in
// sub-steps that stop at every moment something is due: a timer, or an event of an action
// (see action.h). At each such moment every action is first brought to it, then the due
// timers and actions fire in the order they were created. So the order of callbacks and the
// node state each one sees do not depend on how time was cut into frames.
//
// Callbacks belong to a target (a node) and are named by a key unique for that target.
// A paused target's callbacks and actions wait; on resume they go on as if no time had passed.

#include "engine/action_manager.h"
#include "engine/main_thread_queue.h"
#include "engine/ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

template <typename Item>
class DueQueue;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    double getTime() const { return now_; }
    void advance(double dt);
    // Time until the next timer or action event is due; infinity when nothing is.
    double nextEventIn() const;

    // Every frame, with the frame's dt.
    void scheduleEveryFrame(std::function<void(float)> callback, const void* target,
                            const std::string& key, bool paused);
    // First call one interval after scheduling, then every interval (> 0), until unscheduled.
    void scheduleInterval(std::function<void(float)> callback, const void* target,
                          const std::string& key, float interval, bool paused);
    // One call after the delay. Scheduling the same key again replaces a pending one.
    void scheduleOnce(std::function<void(float)> callback, const void* target,
                      const std::string& key, float delay, bool paused);
    // Cancels a pending call too; a callback may unschedule itself.
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    // Thread-safe: runs the work on the main thread at the start of a later frame.
    void performFunctionInMainThread(std::function<void()> work) { queue_.post(std::move(work)); }
    MainThreadQueue& getMainThreadQueue() { return queue_; }
    const MainThreadQueue& getMainThreadQueue() const { return queue_; }

    ActionManager& getActionManager() { return actions_; }

    // Drops every callback, action and queued work, and sets the clock back to 0.
    void reset();

private:
    friend class ActionManager;
    struct Timer;

    std::uint64_t nextOrder() { return ++order_; }
    void add(RefPtr<Timer> timer, bool paused);
    double nextTimerTime() const;
    // Settles the running actions at `time`, then fires the actions and timers due then, in order.
    void fireDue(double time);
    void removeTimer(const Timer* timer);
    // Takes a timer out of the every-frame list or the due order, for good.
    void forget(Timer& timer);

    // A timer or a run due at a step, with its creation order; each is held by the step (the
    // timer's count, the action manager's hold on the run) until the step lets it go.
    struct DueItem {
        std::uint64_t order;
        Timer* timer;
        ActionManager::Running* run;
    };

    double now_ = 0;
    std::uint64_t order_ = 0;
    std::vector<RefPtr<Timer>> timers_;
    // The every-frame timers, in the order they were scheduled, and the active timed ones by
    // due time.
    std::vector<RefPtr<Timer>> everyFrame_;
    std::unique_ptr<DueQueue<Timer>> timerQueue_;
    // The every-frame timers held for the frames to call, made again once the list changes;
    // a frame holds the one it started with.
    std::shared_ptr<const std::vector<RefPtr<Timer>>> everyFrameHeld_;
    // Made at every step, kept empty between steps so that its storage is reused. A step takes
    // it and puts it back, so a step run from inside another makes its own.
    std::vector<DueItem> dueList_;
    ActionManager actions_;
    MainThreadQueue queue_;
};

}  // namespace engine
