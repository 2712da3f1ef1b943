#include "engine/scheduler.h"

#include "due_queue.h"
#include "engine/action.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Held by the list while scheduled and by a step while it runs; the due order holds it by
// address. Counted without atomics, like the actions: timers live on the main thread.
struct Scheduler::Timer {
    enum class Kind { EveryFrame, Interval, Once };
    Timer(Kind kind, const void* target, const std::string& key, std::function<void(float)> callback)
        : kind(kind), target(target), key(key), callback(std::move(callback)) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    void retain() { ++holders; }
    void release() {
        if (--holders == 0) delete this;
    }

    Kind kind;
    const void* target;
    std::string key;
    std::function<void(float)> callback;
    double period = 0;  // interval or delay
    double due = 0;
    std::uint64_t order = 0;
    enum class State { Waiting, Active, Paused } state = State::Waiting;
    double pausedAt = 0;
    bool cancelled = false;
    std::size_t queueSlot = DueQueue<Timer>::kNotQueued;  // an active timed one's place
    std::uint32_t holders = 0;
};

Scheduler::Scheduler() : timerQueue_(std::make_unique<DueQueue<Timer>>()), actions_(*this) {}

Scheduler::~Scheduler() = default;

namespace {
// Callbacks that keep scheduling more work for the same moment would never let time move.
constexpr int kMaxPassesAtOneMoment = 100000;
}  // namespace

void Scheduler::add(RefPtr<Timer> timer, bool paused) {
    unschedule(timer->key, timer->target);
    timer->order = nextOrder();
    if (!paused) {
        timer->state = Timer::State::Active;
        timer->due = now_ + timer->period;
    }
    if (timer->kind == Timer::Kind::EveryFrame) {
        everyFrame_.push_back(timer);
        everyFrameHeld_.reset();
    } else if (!paused)
        timerQueue_->place(timer.get(), timer->due);
    timers_.push_back(std::move(timer));
}

void Scheduler::forget(Timer& timer) {
    timer.cancelled = true;
    if (timer.kind == Timer::Kind::EveryFrame) {
        std::erase_if(everyFrame_, [&timer](const auto& t) { return t.get() == &timer; });
        everyFrameHeld_.reset();
    } else
        timerQueue_->remove(&timer);
}

void Scheduler::scheduleEveryFrame(std::function<void(float)> callback, const void* target,
                                   const std::string& key, bool paused) {
    add(RefPtr<Timer>(new Timer(Timer::Kind::EveryFrame, target, key, std::move(callback))), paused);
}

void Scheduler::scheduleInterval(std::function<void(float)> callback, const void* target,
                                 const std::string& key, float interval, bool paused) {
    if (!(interval > 0)) {
        log::warn("scheduler: interval {} for \"{}\" is not positive; calling it every frame", interval, key);
        scheduleEveryFrame(std::move(callback), target, key, paused);
        return;
    }
    auto timer = RefPtr<Timer>(new Timer(Timer::Kind::Interval, target, key, std::move(callback)));
    timer->period = interval;
    add(std::move(timer), paused);
}

void Scheduler::scheduleOnce(std::function<void(float)> callback, const void* target,
                             const std::string& key, float delay, bool paused) {
    auto timer = RefPtr<Timer>(new Timer(Timer::Kind::Once, target, key, std::move(callback)));
    timer->period = delay > 0 ? delay : 0;
    add(std::move(timer), paused);
}

void Scheduler::removeTimer(const Timer* timer) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [timer](const auto& t) { return t.get() == timer; });
    if (it == timers_.end()) return;
    forget(**it);
    timers_.erase(it);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const auto& t) { return t->target == target && t->key == key; });
    if (it != timers_.end()) removeTimer(it->get());
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    // Every node asks when it leaves the stage, and most have no timers.
    auto ofTarget = [target](const auto& t) { return t->target == target; };
    auto first = std::find_if(timers_.begin(), timers_.end(), ofTarget);
    if (first == timers_.end()) return;
    for (auto it = first; it != timers_.end(); ++it)
        if (ofTarget(*it)) forget(**it);
    timers_.erase(std::remove_if(first, timers_.end(), ofTarget), timers_.end());
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& t) { return t->target == target && t->key == key; });
}

void Scheduler::pauseTarget(const void* target) {
    for (auto& timer : timers_) {
        if (timer->target != target || timer->state != Timer::State::Active) continue;
        timer->state = Timer::State::Paused;
        timer->pausedAt = now_;
        timerQueue_->remove(timer.get());
    }
    actions_.pauseTarget(static_cast<const Node*>(target));
}

void Scheduler::resumeTarget(const void* target) {
    for (auto& timer : timers_) {
        if (timer->target != target || timer->state == Timer::State::Active) continue;
        if (timer->state == Timer::State::Waiting) timer->due = now_ + timer->period;
        if (timer->state == Timer::State::Paused) timer->due += now_ - timer->pausedAt;
        timer->state = Timer::State::Active;
        if (timer->kind != Timer::Kind::EveryFrame) timerQueue_->place(timer.get(), timer->due);
    }
    actions_.resumeTarget(static_cast<const Node*>(target));
}

double Scheduler::nextTimerTime() const { return timerQueue_->nextDue(); }

double Scheduler::nextEventIn() const {
    const double next = std::min(nextTimerTime(), actions_.nextEventTime());
    return std::isinf(next) ? next : std::max(0.0, next - now_);
}

void Scheduler::advance(double dt) {
    if (!(dt > 0)) dt = 0;
    // The every-frame ones as the frame starts, held, for a callback may remove others; their
    // state is looked at as each one's turn comes. The held list is made again only after the
    // list changed, and a frame keeps the one it started with.
    if (!everyFrameHeld_)
        everyFrameHeld_ = std::make_shared<const std::vector<RefPtr<Timer>>>(everyFrame_.begin(), everyFrame_.end());
    if (const std::shared_ptr<const std::vector<RefPtr<Timer>>> everyFrame = everyFrameHeld_; !everyFrame->empty())
        for (const auto& timer : *everyFrame)
            if (timer->state == Timer::State::Active && !timer->cancelled) timer->callback(static_cast<float>(dt));

    const double end = now_ + dt;
    int passesAtThisMoment = 0;
    for (;;) {
        const double due = std::min(nextTimerTime(), actions_.nextEventTime());
        if (!(due <= end)) break;
        if (due > now_) {
            now_ = due;
            passesAtThisMoment = 0;
        } else if (++passesAtThisMoment > kMaxPassesAtOneMoment) {
            log::error("scheduler: work keeps falling due at {} s; leaving the rest for the next frame", now_);
            break;
        }
        fireDue(now_);
    }
    now_ = std::max(now_, end);
    actions_.settleAll(now_);
}

void Scheduler::fireDue(double time) {
    actions_.settleAll(time);
    std::vector<DueItem> due = std::exchange(dueList_, {});
    std::uint64_t order = 0;
    while (ActionManager::Running* run = actions_.takeDue(time, order)) due.push_back({order, nullptr, run});
    while (!timerQueue_->empty() && timerQueue_->nextDue() <= time) {
        Timer* timer = timerQueue_->front();
        timerQueue_->remove(timer);
        timer->retain();
        due.push_back({timer->order, timer, nullptr});
    }
    // Most steps fire one or two, already in order.
    auto byOrder = [](const DueItem& a, const DueItem& b) { return a.order < b.order; };
    if (!std::is_sorted(due.begin(), due.end(), byOrder)) std::sort(due.begin(), due.end(), byOrder);

    for (const DueItem& item : due) {
        if (item.run) {
            actions_.fire(item.run, time);
            continue;
        }
        Timer* timer = item.timer;
        // An earlier callback of this moment may have removed or paused it.
        if (timer->cancelled || timer->state != Timer::State::Active) continue;
        if (timer->kind == Timer::Kind::Once)
            removeTimer(timer);  // before the call, so that it can schedule its key again
        else
            timerQueue_->place(timer, timer->due + timer->period);  // keeps to the interval's grid
        timer->callback(static_cast<float>(timer->period));
    }
    // What this step held goes in the order it fired.
    for (const DueItem& item : due) {
        if (item.run)
            actions_.letGo(item.run);
        else
            item.timer->release();
    }
    due.clear();
    dueList_ = std::move(due);
}

void Scheduler::reset() {
    for (auto& timer : timers_) timer->cancelled = true;
    timers_.clear();
    everyFrame_.clear();
    everyFrameHeld_.reset();
    timerQueue_->clear();
    actions_.removeAllActions();
    queue_.clear();
    now_ = 0;
}

}  // namespace engine
