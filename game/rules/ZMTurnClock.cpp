#include "rules/ZMTurnClock.h"

#include "app/FirebaseHelper.h"

namespace {
std::function<int()>& source() {
    static std::function<int()> configured;
    return configured;
}
}  // namespace

int ZMTurnClock::seconds() {
    return source() ? source()() : static_cast<int>(FirebaseHelper::getInstance()->getTClockTime());
}

void ZMTurnClock::setSource(std::function<int()> newSource) { source() = std::move(newSource); }
