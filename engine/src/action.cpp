/*
 * Gives actions their place in time: start binds an action to a node and a run state and sets its
 * times, and advance then applies the progress for a given moment and finishes at the action's own
 * end, not at the later moment asked for.
 */
#include "engine/action.h"

#include <algorithm>

namespace engine {

void Action::start(Node* target, double time, ActionRunState* run) {
    target_ = target;
    start_ = time;
    end_ = time;
    done_ = false;
    run_ = run;
}

void Action::shift(double delta) {
    // Moving both times by the length of a pause leaves the progress as it was.
    start_ += delta;
    end_ += delta;
}

void ActionInterval::start(Node* target, double time, ActionRunState* run) {
    Action::start(target, time, run);
    end_ = start_ + duration_;
}

float ActionInterval::progressAt(double time) const {
    if (time >= end_ || duration_ <= 0) return 1;
    return static_cast<float>(std::clamp((time - start_) / duration_, 0.0, 1.0));
}

void ActionInterval::advance(double time) {
    if (done_) return;
    if (time >= end_) {
        update(1);
        finish(end_);
        return;
    }
    update(progressAt(time));
}

void ActionInterval::settle(double time) {
    if (!done_) update(progressAt(time));
}

void ActionInstant::advance(double time) {
    if (done_ || time < start_) return;
    // Done before it acts: the callback may start this very action again.
    finish(start_);
    execute();
}

}  // namespace engine
