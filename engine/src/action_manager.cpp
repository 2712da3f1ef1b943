#include "engine/action_manager.h"

#include "engine/action.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scheduler.h"

#include <algorithm>

namespace engine {

// One run of an action on a node. The node is not retained: its destructor removes its runs.
struct ActionManager::Running {
    RefPtr<Action> action;
    Node* target = nullptr;
    std::uint64_t order = 0;
    enum class State { Waiting, Active, Paused } state = State::Waiting;
    double pausedAt = 0;
    std::shared_ptr<ActionRunState> run = std::make_shared<ActionRunState>();
};

ActionManager::~ActionManager() {
    for (const auto& run : runs_) run->action->managed_ = false;
}

std::uint64_t ActionManager::order(const Running& run) { return run.order; }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // One action object holds the state of one run; a second run would corrupt the first.
    if (action->managed_) {
        log::error("actions: this action is already running; create another one");
        return;
    }
    ++target->actionRuns_;
    action->managed_ = true;
    auto run = std::make_shared<Running>();
    run->action = action;
    run->target = target;
    run->order = clock_.nextOrder();
    if (!paused) {
        run->state = Running::State::Active;
        action->start(target, clock_.getTime(), run->run);
    }
    runs_.push_back(std::move(run));
}

void ActionManager::removeAt(std::size_t index) {
    std::shared_ptr<Running> run = runs_[index];
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
    --run->target->actionRuns_;
    run->action->managed_ = false;
    run->run->stopped = true;
    if (run->state != Running::State::Waiting && !run->action->isDone()) run->action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i]->action.get() == action) return removeAt(i);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i]->target == target && runs_[i]->action->getTag() == tag) return removeAt(i);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!target || target->actionRuns_ == 0) return;
    for (std::size_t i = runs_.size(); i-- > 0;)
        if (i < runs_.size() && runs_[i]->target == target) removeAt(i);
}

void ActionManager::removeAllActions() {
    while (!runs_.empty()) removeAt(runs_.size() - 1);
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(runs_.begin(), runs_.end(), [target](const auto& run) {
        return run->target == target && !run->action->isDone();
    }));
}

void ActionManager::pauseTarget(const Node* target) {
    if (!target || target->actionRuns_ == 0) return;
    for (auto& run : runs_) {
        if (run->target != target || run->state != Running::State::Active) continue;
        run->state = Running::State::Paused;
        run->pausedAt = clock_.getTime();
        run->run->paused = true;
    }
}

void ActionManager::resumeTarget(const Node* target) {
    if (!target || target->actionRuns_ == 0) return;
    const double now = clock_.getTime();
    for (auto& run : runs_) {
        if (run->target != target) continue;
        if (run->state == Running::State::Waiting) {
            run->state = Running::State::Active;
            run->action->start(run->target, now, run->run);
        } else if (run->state == Running::State::Paused) {
            run->state = Running::State::Active;
            run->run->paused = false;
            run->action->shift(now - run->pausedAt);
        }
    }
}

double ActionManager::nextEventTime() const {
    double next = Action::NEVER;
    for (const auto& run : runs_)
        if (run->state == Running::State::Active) next = std::min(next, run->action->nextEventTime());
    return next;
}

void ActionManager::settleAll(double time) {
    // Settling runs no callback: it only sets the nodes' properties (position, scale, opacity,
    // colour, frame, percentage), so the runs stay as they are while it goes. Neither the list
    // nor a run is copied or held: settling is the most frequent work of the scheduler.
    for (const std::shared_ptr<Running>& run : runs_) {
        if (run->state != Running::State::Active || run->run->stopped) continue;
        run->action->settle(time);
    }
}

void ActionManager::settleAndCollectDue(double time, std::vector<std::shared_ptr<Running>>& due) {
    // One pass for both: settling one run changes no run's timing, only node properties.
    for (const std::shared_ptr<Running>& run : runs_) {
        if (run->state != Running::State::Active) continue;
        run->action->settle(time);
        if (run->action->nextEventTime() <= time) due.push_back(run);
    }
}

void ActionManager::fire(const std::shared_ptr<Running>& run, double time) {
    // An earlier callback of this moment may have stopped or paused it.
    if (run->run->stopped || run->state != Running::State::Active) return;
    RefPtr<Node> keep(run->target);  // a callback may remove the node from its parent
    run->action->advance(time);
    if (run->run->stopped || !run->action->isDone()) return;
    auto it = std::find(runs_.begin(), runs_.end(), run);
    if (it != runs_.end()) {
        runs_.erase(it);
        --run->target->actionRuns_;
        run->action->managed_ = false;
    }
    run->run->stopped = true;
}

}  // namespace engine
