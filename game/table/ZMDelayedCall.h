#pragma once
// A wait on a node that ends in a call, as a delay followed by a callback would be, in one
// action: it pauses, resumes and stops with its node, and fires in creation order with the
// other actions and timers due at the same moment. The table's match clock takes its steps
// this way, and so does ronda::view::runAfter.

#include "engine/action.h"

#include <functional>

class ZMDelayedCall final : public engine::Action {
public:
    // `seconds` is kept in float, as a delay action keeps its length.
    static ZMDelayedCall* create(float seconds, std::function<void()> onDue);

    void advance(double time) override;
    double nextEventTime() const override { return done_ ? NEVER : dueAt(); }

private:
    ZMDelayedCall(float seconds, std::function<void()> onDue);
    double dueAt() const { return start_ + wait_; }

    double wait_;
    std::function<void()> onDue_;
};
