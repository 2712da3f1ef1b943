#include "engine/action_manager.h"

#include "due_queue.h"
#include "engine/action.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scheduler.h"

#include <algorithm>

namespace engine {

// One run of an action on a node. The node is not retained: its destructor removes its runs.
// Held by the manager's list while it lasts and by the scheduler while it is due; runs start
// and end with every animation, so they live in action storage.
struct ActionManager::Running {
    static void* operator new(std::size_t bytes) { return action_storage::allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) { action_storage::release(block, bytes); }

    RefPtr<Action> action;
    Node* target = nullptr;
    std::uint64_t order = 0;
    enum class State { Waiting, Active, Paused } state = State::Waiting;
    double pausedAt = 0;
    RefPtr<ActionRunState> run{new ActionRunState};
    // The due order's key and place, and whether settling may move the node before then.
    double due = Action::NEVER;
    std::size_t queueSlot = DueQueue<Running>::kNotQueued;
    bool moving = false;
    std::uint32_t holds = 1;  // the list's
};

ActionManager::ActionManager(Scheduler& clock) : clock_(clock), queue_(std::make_unique<DueQueue<Running>>()) {}

ActionManager::~ActionManager() {
    queue_->clear();
    moving_.clear();
    std::vector<Running*> runs = std::exchange(runs_, {});
    for (Running* run : runs) run->action->managed_ = false;
    for (Running* run : runs) delete run;
}

void ActionManager::letGo(Running* run) {
    if (--run->holds == 0) delete run;
}

void ActionManager::queueNextEvent(Running* run) {
    queue_->place(run, run->action->nextEventTime());
    setMoving(run, run->action->movesBetweenEvents());
}

void ActionManager::setMoving(Running* run, bool moving) {
    if (run->moving == moving) return;
    run->moving = moving;
    auto byOrder = [](const Running* a, const Running* b) { return a->order < b->order; };
    auto place = std::lower_bound(moving_.begin(), moving_.end(), run, byOrder);
    if (moving)
        moving_.insert(place, run);
    else
        moving_.erase(place);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // One action object holds the state of one run; a second run would corrupt the first.
    if (action->managed_) {
        log::error("actions: this action is already running; create another one");
        return;
    }
    ++target->actionRuns_;
    action->managed_ = true;
    auto* run = new Running;
    run->action = action;
    run->target = target;
    run->order = clock_.nextOrder();
    if (!paused) {
        run->state = Running::State::Active;
        action->start(target, clock_.getTime(), run->run.get());
        queueNextEvent(run);
    }
    runs_.push_back(run);
}

void ActionManager::removeAt(std::size_t index) {
    Running* run = runs_[index];
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
    queue_->remove(run);
    setMoving(run, false);
    --run->target->actionRuns_;
    run->action->managed_ = false;
    run->run->stopped = true;
    if (run->state != Running::State::Waiting && !run->action->isDone()) run->action->stop();
    letGo(run);
}

void ActionManager::removeAction(Action* action) {
    // An action has one run at most, and the one stopped is nearly always among the newest.
    // The action is only compared, never read: it may be gone already.
    for (std::size_t i = runs_.size(); i-- > 0;)
        if (runs_[i]->action.get() == action) return removeAt(i);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i]->target == target && runs_[i]->action->getTag() == tag) return removeAt(i);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!target || target->actionRuns_ == 0) return;
    // Counted here rather than read from the target after each removal: letting a run go may
    // destroy the target. A run started meanwhile is not one this call was asked to stop.
    std::size_t left = target->actionRuns_;
    for (std::size_t i = runs_.size(); i-- > 0 && left > 0;)
        if (i < runs_.size() && runs_[i]->target == target) {
            removeAt(i);
            --left;
        }
}

void ActionManager::removeAllActions() {
    while (!runs_.empty()) removeAt(runs_.size() - 1);
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(runs_.begin(), runs_.end(), [target](const Running* run) {
        return run->target == target && !run->action->isDone();
    }));
}

void ActionManager::pauseTarget(const Node* target) {
    if (!target || target->actionRuns_ == 0) return;
    for (Running* run : runs_) {
        if (run->target != target || run->state != Running::State::Active) continue;
        run->state = Running::State::Paused;
        run->pausedAt = clock_.getTime();
        run->run->paused = true;
        queue_->remove(run);
        setMoving(run, false);
    }
}

void ActionManager::resumeTarget(const Node* target) {
    if (!target || target->actionRuns_ == 0) return;
    const double now = clock_.getTime();
    for (Running* run : runs_) {
        if (run->target != target) continue;
        if (run->state == Running::State::Waiting) {
            run->state = Running::State::Active;
            run->action->start(run->target, now, run->run.get());
            queueNextEvent(run);
        } else if (run->state == Running::State::Paused) {
            run->state = Running::State::Active;
            run->run->paused = false;
            run->action->shift(now - run->pausedAt);
            queueNextEvent(run);
        }
    }
}

double ActionManager::nextEventTime() const { return queue_->nextDue(); }

void ActionManager::settleAll(double time) {
    // Settling runs no callback: it only sets the nodes' properties (position, scale, opacity,
    // colour, frame, percentage), so the runs stay as they are while it goes. Only the active
    // runs that move are looked at: one that waits for its next event (a delay, an instant
    // step) has nothing to settle.
    for (Running* run : moving_) run->action->settle(time);
}

ActionManager::Running* ActionManager::takeDue(double time, std::uint64_t& order) {
    if (queue_->empty() || !(queue_->nextDue() <= time)) return nullptr;
    Running* run = queue_->front();
    queue_->remove(run);
    ++run->holds;
    order = run->order;
    return run;
}

void ActionManager::fire(Running* run, double time) {
    // An earlier callback of this moment may have stopped or paused it.
    if (run->run->stopped || run->state != Running::State::Active) return;
    RefPtr<Node> keep(run->target);  // a callback may remove the node from its parent
    run->action->advance(time);
    if (run->run->stopped) return;
    if (!run->action->isDone()) {
        // A callback may have paused it (it waits out of the order) or paused and resumed it.
        if (run->state == Running::State::Active) queueNextEvent(run);
        return;
    }
    queue_->remove(run);
    setMoving(run, false);
    run->run->stopped = true;
    auto it = std::find(runs_.begin(), runs_.end(), run);
    if (it == runs_.end()) return;
    runs_.erase(it);
    --run->target->actionRuns_;
    run->action->managed_ = false;
    letGo(run);
}

}  // namespace engine
