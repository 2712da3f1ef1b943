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
class Scheduler;
struct ActionRunState;

class ActionManager {
public:
    explicit ActionManager(Scheduler& clock) : clock_(clock) {}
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
    struct Running;

    double nextEventTime() const;
    void settleAll(double time);
    // Settles every run at `time` and gives the ones with an event due then, for the scheduler
    // to fire in order.
    void settleAndCollectDue(double time, std::vector<std::shared_ptr<Running>>& due);
    void fire(const std::shared_ptr<Running>& run, double time);
    static std::uint64_t order(const Running& run);
    void removeAt(std::size_t index);

    Scheduler& clock_;
    std::vector<std::shared_ptr<Running>> runs_;
};

}  // namespace engine
