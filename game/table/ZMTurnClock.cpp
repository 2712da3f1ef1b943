/*
 * Works out how long a turn lasts and puts a seat's turn widgets to rest. A replaceable source
 * supplies the configured time; while it is empty, the remote configuration is asked at the moment
 * of the call. A computer table on the desktop may override that time with a stored choice, read
 * anew each time.
 */
#include "table/ZMTurnClock.h"

#include "base/FirebaseHelper.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMSharedPrefs.h"
#include "engine/label.h"
#include "engine/progress_timer.h"
#include "base/ZMPlayerBean.h"

#include <string>

namespace {
const engine::Color4B kRestingName{153, 153, 153, 150};
const engine::Color3B kRingGreen{0, 255, 0};

// A function-local static is built on first use, so it is ready whatever the order in which other
// files' globals are initialised.
std::function<int()>& source() {
    static std::function<int()> configured;
    return configured;
}
}  // namespace

int ZMTurnClock::seconds() {
    return source() ? source()() : static_cast<int>(FirebaseHelper::getInstance()->getTClockTime());
}

// Stored as text: "30", "60", "none" for no limit, "" (or anything else) for the configured time.
int ZMTurnClock::computerTableChoice() {
    const std::string stored = ZMSharedPrefs::getString(kComputerTableChoiceKey, "");
    if (stored == "30") return 30;
    if (stored == "60") return 60;
    if (stored == "none") return kNoLimit;
    return kConfiguredTime;
}

void ZMTurnClock::storeComputerTableChoice(int choice) {
    const char* text = choice == 30 ? "30" : choice == 60 ? "60" : choice == kNoLimit ? "none" : "";
    ZMSharedPrefs::storeString(kComputerTableChoiceKey, text);
}

int ZMTurnClock::nextComputerTableChoice(int choice) {
    switch (choice) {
        case kConfiguredTime: return 30;
        case 30: return 60;
        case 60: return kNoLimit;
        // No limit wraps round to the configured time, and so does a value outside the cycle, such
        // as 45.
        default: return kConfiguredTime;
    }
}

std::optional<int> ZMTurnClock::secondsAtTable(bool onlineTable) {
    if (onlineTable || !ZMJNIHelper::isDesktop()) return seconds();
    const int choice = computerTableChoice();
    if (choice == kNoLimit) return std::nullopt;
    // With "60" stored the result is 60; with nothing stored the choice is 0, which stands for the
    // configured time and is never returned as a length.
    return choice == kConfiguredTime ? seconds() : choice;
}

void ZMTurnClock::setSource(std::function<int()> newSource) { source() = std::move(newSource); }

void ZMTurnClock::putToRest(ZMPlayerBean& seat) {
    if (engine::Label* name = seat.getPlname()) name->setTextColor(kRestingName);
    if (engine::ProgressTimer* ring = seat.getAvatarPrsTimer()) {
        ring->setColor(kRingGreen);
        ring->stopAllActions();
        ring->setVisible(false);
    }
}
