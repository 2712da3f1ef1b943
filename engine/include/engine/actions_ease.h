#pragma once
// Eased actions: the inner action runs on a bent time curve that starts at 0 and ends on
// exactly 1, so end values stay exact. Only the eased action's own end is an event: keep
// callbacks outside the ease.

#include "engine/action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void start(Node* target, double time, ActionRunState* run) override;
    void advance(double time) override;
    void settle(double time) override;
    bool movesBetweenEvents() const override;
    void shift(double delta) override;
    void stop() override;

    // The curve itself: progress in [0, 1] to eased progress, 0 -> 0 and 1 -> 1.
    virtual float ease(float progress) const = 0;

protected:
    explicit ActionEase(FiniteTimeAction* inner);
    double innerTimeAt(double time) const;
    RefPtr<FiniteTimeAction> inner_;
};

// p^rate
class EaseIn : public ActionEase {
public:
    static EaseIn* create(FiniteTimeAction* inner, float rate);
    float ease(float progress) const override;

private:
    EaseIn(FiniteTimeAction* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float rate_;
};

// p^(1/rate)
class EaseOut : public ActionEase {
public:
    static EaseOut* create(FiniteTimeAction* inner, float rate);
    float ease(float progress) const override;

private:
    EaseOut(FiniteTimeAction* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float rate_;
};

// Ease-in over the first half, ease-out over the second.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(FiniteTimeAction* inner, float rate);
    float ease(float progress) const override;

private:
    EaseInOut(FiniteTimeAction* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float rate_;
};

// 1 - 2^(-10 p)
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(FiniteTimeAction* inner);
    float ease(float progress) const override;

private:
    explicit EaseExponentialOut(FiniteTimeAction* inner) : ActionEase(inner) {}
};

// Bounces against the start before leaving it.
class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(FiniteTimeAction* inner);
    float ease(float progress) const override;

private:
    explicit EaseBounceIn(FiniteTimeAction* inner) : ActionEase(inner) {}
};

}  // namespace engine
