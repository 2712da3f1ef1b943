#include "table/ZMDelayedCall.h"

ZMDelayedCall* ZMDelayedCall::create(float seconds, std::function<void()> onDue) {
    auto* call = new ZMDelayedCall(seconds, std::move(onDue));
    call->autorelease();
    return call;
}

ZMDelayedCall::ZMDelayedCall(float seconds, std::function<void()> onDue)
    : wait_(seconds > 0 ? static_cast<double>(seconds) : 0), onDue_(std::move(onDue)) {}

void ZMDelayedCall::advance(double time) {
    if (done_ || time < dueAt()) return;
    // Done before the call, which may start another wait on the node.
    finish(dueAt());
    onDue_();
}
