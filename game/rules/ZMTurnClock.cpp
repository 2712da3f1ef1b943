#include "rules/ZMTurnClock.h"

#include "app/ZMShared.h"

namespace {
std::function<int()>& source() {
    static std::function<int()> configured;
    return configured;
}
}  // namespace

int ZMTurnClock::seconds() { return source() ? source()() : ZMShared::T_CLOCK_TIME_DEFAULT; }

void ZMTurnClock::setSource(std::function<int()> newSource) { source() = std::move(newSource); }
