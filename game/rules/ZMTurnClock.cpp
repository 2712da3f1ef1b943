/*
 * Gives the length of a turn and returns a seat's turn widgets to their idle look. The length is
 * asked for at each call, from the stored function or else from FirebaseHelper, so a changed
 * source counts from the next call.
 */
#include "rules/ZMTurnClock.h"

#include "app/FirebaseHelper.h"
#include "engine/label.h"
#include "engine/progress_timer.h"
#include "rules/ZMPlayerBean.h"

namespace {
const engine::Color4B kRestingName{153, 153, 153, 150};
const engine::Color3B kRingGreen{0, 255, 0};

std::function<int()>& source() {
    static std::function<int()> configured;
    return configured;
}
}  // namespace

int ZMTurnClock::seconds() {
    return source() ? source()() : static_cast<int>(FirebaseHelper::getInstance()->getTClockTime());
}

void ZMTurnClock::setSource(std::function<int()> newSource) { source() = std::move(newSource); }

void ZMTurnClock::putToRest(ZMPlayerBean& seat) {
    if (engine::Label* name = seat.getPlname()) name->setTextColor(kRestingName);
    if (engine::ProgressTimer* ring = seat.getAvatarPrsTimer()) {
        ring->setColor(kRingGreen);
        // Hiding alone would leave the ring's actions running.
        ring->stopAllActions();
        ring->setVisible(false);
    }
}
