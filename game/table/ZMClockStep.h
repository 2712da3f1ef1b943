#pragma once
// One step of a table's match clock: a wait on a node that ends in a call, as a delay
// followed by a callback would be, in one action. It pauses, resumes and stops with its node,
// and fires in creation order with the other actions and timers due at the same moment.

#include "engine/action.h"

#include <functional>

class ZMClockStep final : public engine::Action {
public:
    // `seconds` is kept in float, as a delay action keeps its length.
    static ZMClockStep* create(float seconds, std::function<void()> onDue);

    void advance(double time) override;
    double nextEventTime() const override { return done_ ? NEVER : dueAt(); }

private:
    ZMClockStep(float seconds, std::function<void()> onDue);
    double dueAt() const { return start_ + wait_; }

    double wait_;
    std::function<void()> onDue_;
};
