#include "engine/actions_progress.h"

#include "engine/node.h"
#include "engine/progress_timer.h"

#include <typeinfo>

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo(duration, fromPercentage, toPercentage);
    action->autorelease();
    return action;
}

void ProgressFromTo::start(Node* target, double time, ActionRunState* run) {
    // Cast once: a turn ring's sweep updates at every step of its clock. Nearly every target
    // is a progress timer itself, which the cast across the two bases finds slowly.
    if (target && typeid(*target) == typeid(ProgressTimer))
        display_ = static_cast<ProgressTimer*>(target);
    else
        display_ = dynamic_cast<PercentageDisplay*>(target);
    ActionInterval::start(target, time, run);
}

void ProgressFromTo::update(float progress) {
    if (display_) display_->setPercentage(lerpTo(from_, to_, progress));
}

}  // namespace engine
