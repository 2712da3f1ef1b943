/*
 * Runs an inner action on a bent clock: the real time gives a progress, ease() bends it, and the
 * result is turned back into a time to which the inner action is advanced or settled. The
 * subclasses supply the curve. With a null inner action the duration is 0 and the first advance
 * from the start time on finishes it.
 */
#include "engine/actions_ease.h"

#include <cmath>

namespace engine {
namespace {

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

float bounceOut(float t) {
    // Four parabolas of the same steepness: the first climbs to 1 at t = 1/2.75, since 7.5625 is
    // 2.75 squared, and the others dip to 0.75, 0.9375 and 0.984375 before rising to 1 again.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

ActionEase::ActionEase(FiniteTimeAction* inner)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(inner) {}

void ActionEase::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    if (inner_) inner_->start(target_, start_, run_);
}

double ActionEase::innerTimeAt(double time) const {
    if (time >= end_) return NEVER;  // the inner action's own end, whatever its rounding
    // For an inner action of 2 s started at 10 under EaseIn with rate 2, time 11 is progress 0.5,
    // eased to 0.25, so the inner time is 10.5.
    return start_ + static_cast<double>(ease(progressAt(time))) * duration_;
}

void ActionEase::advance(double time) {
    if (done_) return;
    if (inner_) {
        inner_->advance(innerTimeAt(time));
        if (halted()) return;
    }
    if (time >= end_) finish(end_);
}

void ActionEase::settle(double time) {
    if (!done_ && inner_) inner_->settle(innerTimeAt(time));
}

bool ActionEase::movesBetweenEvents() const { return !done_ && inner_ && inner_->movesBetweenEvents(); }

void ActionEase::shift(double delta) {
    Action::shift(delta);
    if (inner_) inner_->shift(delta);
}

void ActionEase::stop() {
    if (!done_ && inner_) inner_->stop();
}

EaseIn* EaseIn::create(FiniteTimeAction* inner, float rate) { return autoreleased(new EaseIn(inner, rate)); }

float EaseIn::ease(float p) const { return p >= 1 ? 1 : std::pow(p, rate_); }

EaseOut* EaseOut::create(FiniteTimeAction* inner, float rate) {
    return autoreleased(new EaseOut(inner, rate));
}

float EaseOut::ease(float p) const { return p >= 1 ? 1 : std::pow(p, 1 / rate_); }

EaseInOut* EaseInOut::create(FiniteTimeAction* inner, float rate) {
    return autoreleased(new EaseInOut(inner, rate));
}

float EaseInOut::ease(float p) const {
    if (p >= 1) return 1;
    // With rate 2, an original p of 0.25 gives 0.125 and 0.75 gives 0.875: the second half mirrors
    // the first.
    p *= 2;
    if (p < 1) return 0.5f * std::pow(p, rate_);
    return 1.0f - 0.5f * std::pow(2 - p, rate_);
}

EaseExponentialOut* EaseExponentialOut::create(FiniteTimeAction* inner) {
    return autoreleased(new EaseExponentialOut(inner));
}

// The formula reaches only about 0.999 at p = 1, so the end is given as exactly 1.
float EaseExponentialOut::ease(float p) const { return p >= 1 ? 1 : 1 - std::pow(2.0f, -10 * p); }

EaseBounceIn* EaseBounceIn::create(FiniteTimeAction* inner) { return autoreleased(new EaseBounceIn(inner)); }

float EaseBounceIn::ease(float p) const { return p >= 1 ? 1 : 1 - bounceOut(1 - p); }

}  // namespace engine
