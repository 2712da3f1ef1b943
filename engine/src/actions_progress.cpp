#include "engine/actions_progress.h"

#include "engine/node.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo(duration, fromPercentage, toPercentage);
    action->autorelease();
    return action;
}

void ProgressFromTo::update(float progress) {
    if (auto* display = dynamic_cast<PercentageDisplay*>(target_))
        display->setPercentage(lerpTo(from_, to_, progress));
}

}  // namespace engine
