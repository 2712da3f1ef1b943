#pragma once
// Actions made of actions. Each step of a sequence starts at the exact moment the previous
// one ended, so time left over from a large step carries into the next one.

#include "engine/action.h"

#include <array>
#include <span>
#include <vector>

namespace engine {

// A composite's actions, kept in action storage like the actions themselves.
using ActionList = std::vector<RefPtr<FiniteTimeAction>, action_storage::Allocator<RefPtr<FiniteTimeAction>>>;

namespace detail {
template <typename... A>
std::array<FiniteTimeAction*, sizeof...(A)> actionList(A... actions) {
    return {static_cast<FiniteTimeAction*>(actions)...};
}
}  // namespace detail

// One step after the other. Null entries are skipped, so a trailing nullptr is harmless.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& steps) { return make(steps); }
    template <typename... A>
    static Sequence* create(A... steps) { return make(detail::actionList(steps...)); }

    void start(Node* target, double time, ActionRunState* run) override;
    void advance(double time) override;
    void settle(double time) override;
    double nextEventTime() const override;
    bool movesBetweenEvents() const override;
    void shift(double delta) override;
    void stop() override;

private:
    static Sequence* make(std::span<FiniteTimeAction* const> steps);
    explicit Sequence(ActionList steps, double duration)
        : ActionInterval(duration), steps_(std::move(steps)) {}
    ActionList steps_;
    std::size_t current_ = 0;
};

// All members at once; it ends when its longest member ends. Null entries are skipped.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& members) { return make(members); }
    template <typename... A>
    static Spawn* create(A... members) { return make(detail::actionList(members...)); }

    void start(Node* target, double time, ActionRunState* run) override;
    void advance(double time) override;
    void settle(double time) override;
    double nextEventTime() const override;
    bool movesBetweenEvents() const override;
    void shift(double delta) override;
    void stop() override;

private:
    static Spawn* make(std::span<FiniteTimeAction* const> members);
    explicit Spawn(ActionList members, double duration)
        : ActionInterval(duration), members_(std::move(members)) {}
    ActionList members_;
};

// The inner action `times` times; each pass starts it again from the node's current state.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* inner, unsigned times);

    void start(Node* target, double time, ActionRunState* run) override;
    void advance(double time) override;
    void settle(double time) override;
    double nextEventTime() const override;
    bool movesBetweenEvents() const override;
    void shift(double delta) override;
    void stop() override;

private:
    Repeat(FiniteTimeAction* inner, unsigned times);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned passes_ = 0;
};

// The inner action again and again until stopped. An inner action of no length would repeat
// forever at one moment; it runs once instead.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* inner);

    void start(Node* target, double time, ActionRunState* run) override;
    void advance(double time) override;
    void settle(double time) override;
    double nextEventTime() const override;
    bool movesBetweenEvents() const override;
    void shift(double delta) override;
    void stop() override;

private:
    explicit RepeatForever(FiniteTimeAction* inner) : inner_(inner) {}
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
