#pragma once
// The running actions of every node. Reached through Node (runAction, stopAction, ...); the
// scheduler drives it as part of its clock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;
struct ActionRun;
class Scheduler;
template <typename Item>
class DueQueue;

class ActionManager {
public:
    explicit ActionManager(Scheduler& clock);
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // A paused target's action starts when the target is resumed.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

private:
    friend class Scheduler;
    using Running = ActionRun;

    double nextEventTime() const;
    // Brings the continuous changes of every active run to `time`.
    void settleAll(double time);
    // Takes the earliest run with an event due at or before `time` out of the due order and
    // holds it, with its creation order, for the scheduler to fire in that order and then let
    // go; null when none is due.
    Running* takeDue(double time, std::uint64_t& order);
    void fire(Running* run, double time);
    void letGo(Running* run);

    void remove(Running* run);
    void link(Running* run);
    void unlink(Running* run);
    void queueNextEvent(Running* run);
    void setMoving(Running* run, bool moving);

    Scheduler& clock_;
    // Every run, in creation order (each node also lists its own, in the same order).
    Running* first_ = nullptr;
    Running* last_ = nullptr;
    // The active runs by the time of their next event.
    std::unique_ptr<DueQueue<Running>> queue_;
    // The active runs that settling may move, in creation order.
    std::vector<Running*> moving_;
};

}  // namespace engine
