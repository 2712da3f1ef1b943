#pragma once
// Actions that happen at one moment: when the action is reached, not when it is run.

#include "engine/action.h"
#include "engine/types.h"

#include <functional>

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);

private:
    explicit CallFunc(std::function<void()> callback) : callback_(std::move(callback)) {}
    void execute() override;
    std::function<void()> callback_;
};

class Show : public ActionInstant {
public:
    static Show* create();

private:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

private:
    void execute() override;
};

class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);

private:
    explicit Place(Vec2 position) : position_(position) {}
    void execute() override;
    Vec2 position_;
};

// Removes the node from its parent, with clean-up unless told otherwise.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    void execute() override;
    bool cleanup_;
};

}  // namespace engine
