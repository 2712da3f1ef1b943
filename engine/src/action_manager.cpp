#include "engine/action_manager.h"

#include "due_queue.h"
#include "engine/action.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scheduler.h"

#include <algorithm>

namespace engine {

// One run of an action on a node. The node is not retained: its destructor removes its runs.
// Held by the manager's lists while it lasts and by the scheduler while it is due; runs start
// and end with every animation, so they live in action storage.
struct ActionRun {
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
    std::size_t queueSlot = DueQueue<ActionRun>::kNotQueued;
    bool moving = false;
    // Its neighbours among all runs and among its node's, both in creation order, while listed.
    bool listed = false;
    ActionRun* previous = nullptr;
    ActionRun* next = nullptr;
    ActionRun* previousOfNode = nullptr;
    ActionRun* nextOfNode = nullptr;
    std::uint32_t holds = 1;  // the lists'
};

ActionManager::ActionManager(Scheduler& clock) : clock_(clock), queue_(std::make_unique<DueQueue<Running>>()) {}

ActionManager::~ActionManager() {
    queue_->clear();
    moving_.clear();
    // The targets are alive (a node removes its runs as it goes) and may outlive the manager.
    Running* run = std::exchange(first_, nullptr);
    last_ = nullptr;
    for (Running* r = run; r; r = r->next) {
        r->action->managed_ = false;
        r->target->firstRun_ = r->target->lastRun_ = nullptr;
        r->target->actionRuns_ = 0;
    }
    while (run) delete std::exchange(run, run->next);
}

void ActionManager::link(Running* run) {
    Node* target = run->target;
    run->listed = true;
    run->previous = last_;
    (last_ ? last_->next : first_) = run;
    last_ = run;
    run->previousOfNode = target->lastRun_;
    (target->lastRun_ ? target->lastRun_->nextOfNode : target->firstRun_) = run;
    target->lastRun_ = run;
    ++target->actionRuns_;
}

void ActionManager::unlink(Running* run) {
    Node* target = run->target;
    run->listed = false;
    (run->previous ? run->previous->next : first_) = run->next;
    (run->next ? run->next->previous : last_) = run->previous;
    (run->previousOfNode ? run->previousOfNode->nextOfNode : target->firstRun_) = run->nextOfNode;
    (run->nextOfNode ? run->nextOfNode->previousOfNode : target->lastRun_) = run->previousOfNode;
    run->previous = run->next = run->previousOfNode = run->nextOfNode = nullptr;
    --target->actionRuns_;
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
    link(run);
}

void ActionManager::remove(Running* run) {
    unlink(run);
    queue_->remove(run);
    setMoving(run, false);
    run->action->managed_ = false;
    run->run->stopped = true;
    if (run->state != Running::State::Waiting && !run->action->isDone()) run->action->stop();
    letGo(run);
}

void ActionManager::removeAction(Action* action) {
    // An action has one run at most, and the one stopped is nearly always among the newest.
    // The action is only compared, never read: it may be gone already.
    for (Running* run = last_; run; run = run->previous)
        if (run->action.get() == action) return remove(run);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (!target) return;
    for (Running* run = target->firstRun_; run; run = run->nextOfNode)
        if (run->action->getTag() == tag) return remove(run);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!target || target->actionRuns_ == 0) return;
    // Newest first. Letting a run go may run destructors that stop other runs or start new
    // ones, so the walk starts again from the node's newest run after each, skipping those
    // started meanwhile: they are not ones this call was asked to stop. The node itself stays:
    // it is either held by the caller or being destroyed, and then its own lists outlive this.
    const std::uint64_t newest = target->lastRun_->order;
    for (;;) {
        Running* run = target->lastRun_;
        while (run && run->order > newest) run = run->previousOfNode;
        if (!run) return;
        remove(run);
    }
}

void ActionManager::removeAllActions() {
    while (last_) remove(last_);
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    std::size_t running = 0;
    if (target)
        for (const Running* run = target->firstRun_; run; run = run->nextOfNode) running += !run->action->isDone();
    return running;
}

void ActionManager::pauseTarget(const Node* target) {
    if (!target) return;
    for (Running* run = target->firstRun_; run; run = run->nextOfNode) {
        if (run->state != Running::State::Active) continue;
        run->state = Running::State::Paused;
        run->pausedAt = clock_.getTime();
        run->run->paused = true;
        queue_->remove(run);
        setMoving(run, false);
    }
}

void ActionManager::resumeTarget(const Node* target) {
    if (!target) return;
    const double now = clock_.getTime();
    for (Running* run = target->firstRun_; run; run = run->nextOfNode) {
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
    if (!run->listed) return;
    unlink(run);
    run->action->managed_ = false;
    letGo(run);
}

}  // namespace engine
