#pragma once
// Progress actions act on nodes that show a percentage (a progress timer of the drawing
// layer implements PercentageDisplay). On any other node they change nothing.

#include "engine/action.h"

namespace engine {

class PercentageDisplay {
public:
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;

protected:
    ~PercentageDisplay() = default;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

private:
    ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), from_(from), to_(to) {}
    void start(Node* target, double time, ActionRunState* run) override;
    void update(float progress) override;
    float from_, to_;
    PercentageDisplay* display_ = nullptr;  // the target, when it shows a percentage
};

}  // namespace engine
