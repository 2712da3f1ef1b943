#include "table/ZMClockStep.h"

ZMClockStep* ZMClockStep::create(float seconds, std::function<void()> onDue) {
    auto* step = new ZMClockStep(seconds, std::move(onDue));
    step->autorelease();
    return step;
}

ZMClockStep::ZMClockStep(float seconds, std::function<void()> onDue)
    : wait_(seconds > 0 ? static_cast<double>(seconds) : 0), onDue_(std::move(onDue)) {}

void ZMClockStep::advance(double time) {
    if (done_ || time < dueAt()) return;
    // Done before the call, which may start the next step.
    finish(dueAt());
    onDue_();
}
