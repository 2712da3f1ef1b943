/*
 * Builds larger actions out of smaller ones: steps in a row, members side by side, and one action
 * run a number of times or without end. Start, advance, settle, shift and stop are passed down to
 * the children in play, with the same node and run state. A child that ends hands its own end time
 * to whatever follows, so a late frame loses no time between steps. After a child's advance
 * halted() is checked first, because a callback may have stopped or paused the run.
 */
#include "engine/actions_compound.h"

#include <algorithm>

namespace engine {
namespace {

ActionList kept(std::span<FiniteTimeAction* const> actions) {
    ActionList result;
    result.reserve(actions.size());
    // Null entries are dropped, so the loops over steps and members can call each one unchecked.
    for (FiniteTimeAction* action : actions)
        if (action) result.emplace_back(action);
    return result;
}

}  // namespace

// --- Sequence ---

Sequence* Sequence::make(std::span<FiniteTimeAction* const> steps) {
    auto list = kept(steps);
    double duration = 0;
    for (const auto& step : list) duration += step->getDuration();
    auto* sequence = new Sequence(std::move(list), duration);
    sequence->autorelease();
    return sequence;
}

void Sequence::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    current_ = 0;
    if (!steps_.empty()) steps_[0]->start(target_, start_, run_);
}

void Sequence::advance(double time) {
    if (done_) return;
    // Steps of 0.5 s and 0.25 s, started at 10 and advanced to 11: the first ends at 10.5, the
    // second starts there and ends at 10.75, and the sequence finishes at 10.75. With no steps it
    // finishes at its start.
    double stepEnd = start_;
    while (current_ < steps_.size()) {
        FiniteTimeAction& step = *steps_[current_];
        step.advance(time);
        if (halted() || !step.isDone()) return;
        // The next step starts where this one ended, however far `time` has gone past it.
        stepEnd = step.endTime();
        if (++current_ < steps_.size()) steps_[current_]->start(target_, stepEnd, run_);
    }
    finish(stepEnd);
}

void Sequence::settle(double time) {
    if (!done_ && current_ < steps_.size()) steps_[current_]->settle(time);
}

double Sequence::nextEventTime() const {
    if (done_) return NEVER;
    // An empty sequence is due at its start, so that it gets an advance and can finish; NEVER
    // would leave it waiting.
    return current_ < steps_.size() ? steps_[current_]->nextEventTime() : start_;
}

bool Sequence::movesBetweenEvents() const {
    return !done_ && current_ < steps_.size() && steps_[current_]->movesBetweenEvents();
}

void Sequence::shift(double delta) {
    Action::shift(delta);
    // Later steps need no shift: they get their times from the end of the current one.
    if (current_ < steps_.size()) steps_[current_]->shift(delta);
}

void Sequence::stop() {
    if (!done_ && current_ < steps_.size()) steps_[current_]->stop();
}

// --- Spawn ---

Spawn* Spawn::make(std::span<FiniteTimeAction* const> members) {
    auto list = kept(members);
    double duration = 0;
    for (const auto& member : list) duration = std::max<double>(duration, member->getDuration());
    auto* spawn = new Spawn(std::move(list), duration);
    spawn->autorelease();
    return spawn;
}

void Spawn::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    for (auto& member : members_) member->start(target_, start_, run_);
}

void Spawn::advance(double time) {
    if (done_) return;
    // Members of 1 s and 3 s, started at 5, finish the spawn at 8: the latest end counts, whatever
    // their order in the list.
    double last = start_;
    bool allDone = true;
    for (auto& member : members_) {
        member->advance(time);
        if (halted()) return;
        if (member->isDone())
            last = std::max(last, member->endTime());
        else
            allDone = false;
    }
    if (allDone) finish(last);
}

void Spawn::settle(double time) {
    if (done_) return;
    for (auto& member : members_) member->settle(time);
}

double Spawn::nextEventTime() const {
    if (done_) return NEVER;
    double next = members_.empty() ? start_ : NEVER;
    for (const auto& member : members_) next = std::min(next, member->nextEventTime());
    return next;
}

bool Spawn::movesBetweenEvents() const {
    if (done_) return false;
    return std::any_of(members_.begin(), members_.end(), [](const auto& member) { return member->movesBetweenEvents(); });
}

void Spawn::shift(double delta) {
    Action::shift(delta);
    for (auto& member : members_) member->shift(delta);
}

void Spawn::stop() {
    // Unlike in a sequence, several members may be under way, so each unfinished one is stopped.
    for (auto& member : members_)
        if (!member->isDone()) member->stop();
}

// --- Repeat ---

Repeat::Repeat(FiniteTimeAction* inner, unsigned times)
    : ActionInterval(inner ? static_cast<double>(inner->getDuration()) * times : 0),
      inner_(inner),
      times_(inner ? times : 0) {}

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    auto* repeat = new Repeat(inner, times);
    repeat->autorelease();
    return repeat;
}

void Repeat::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    passes_ = 0;
    if (times_ > 0) inner_->start(target_, start_, run_);
}

void Repeat::advance(double time) {
    if (done_) return;
    // Also the case of a null inner action, for which the constructor sets the count to 0; the
    // times_ > 0 tests in the other methods keep null out in the same way.
    if (times_ == 0) {
        finish(start_);
        return;
    }
    // An inner action of 0.5 s repeated 3 times from 0 and advanced to 1.2: passes end at 0.5 and
    // 1.0, and the third is left 0.2 s into its run.
    for (;;) {
        inner_->advance(time);
        if (halted() || !inner_->isDone()) return;
        const double passEnd = inner_->endTime();
        if (++passes_ == times_) {
            finish(passEnd);
            return;
        }
        inner_->start(target_, passEnd, run_);
    }
}

void Repeat::settle(double time) {
    if (!done_ && times_ > 0) inner_->settle(time);
}

double Repeat::nextEventTime() const {
    if (done_) return NEVER;
    return times_ == 0 ? start_ : inner_->nextEventTime();
}

bool Repeat::movesBetweenEvents() const { return !done_ && times_ > 0 && inner_->movesBetweenEvents(); }

void Repeat::shift(double delta) {
    Action::shift(delta);
    if (times_ > 0) inner_->shift(delta);
}

void Repeat::stop() {
    if (!done_ && times_ > 0) inner_->stop();
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(FiniteTimeAction* inner) {
    auto* repeat = new RepeatForever(inner);
    repeat->autorelease();
    return repeat;
}

void RepeatForever::start(Node* target, double time, ActionRunState* run) {
    // There is no total duration to add, so end_ is just the start time.
    Action::start(target, time, run);
    if (inner_) inner_->start(target_, start_, run_);
}

void RepeatForever::advance(double time) {
    if (done_) return;
    if (!inner_) {
        finish(start_);
        return;
    }
    for (;;) {
        inner_->advance(time);
        if (halted() || !inner_->isDone()) return;
        const double passEnd = inner_->endTime();
        // A pass without length ends where it began, so this loop would never get past `time`; the
        // action finishes after one pass instead.
        if (inner_->getDuration() <= 0) {
            finish(passEnd);
            return;
        }
        inner_->start(target_, passEnd, run_);
    }
}

void RepeatForever::settle(double time) {
    if (!done_ && inner_) inner_->settle(time);
}

double RepeatForever::nextEventTime() const {
    if (done_) return NEVER;
    return inner_ ? inner_->nextEventTime() : start_;
}

bool RepeatForever::movesBetweenEvents() const { return !done_ && inner_ && inner_->movesBetweenEvents(); }

void RepeatForever::shift(double delta) {
    Action::shift(delta);
    if (inner_) inner_->shift(delta);
}

void RepeatForever::stop() {
    if (!done_ && inner_) inner_->stop();
}

}  // namespace engine
