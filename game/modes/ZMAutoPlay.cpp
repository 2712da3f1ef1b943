/*
 * Plays a card for the local seat after a short delay. The entry point schedules play() once on
 * the table; the seat is tested before scheduling and again when the callback fires, because the
 * round may have ended or the turn moved on in between.
 */
#include "modes/ZMAutoPlay.h"

#include "base/ZMShared.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include "base/ZMCardBean.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"

namespace ZMAutoPlay {

namespace {

constexpr const char* kThinkKey = "autoplay";

ZMPlayerBean* localSeatToMove() {
    ZMShared& s = *ZMShared::getInstance();
    // The empty test comes before the seat list is indexed below.
    if (s.roundOver || s.players.empty() || !s.isMe(s.currentIndex, s.onlineMode)) return nullptr;
    ZMPlayerBean* seat = s.players[s.currentIndex];
    return seat->isMayMove() && !seat->getCards().empty() ? seat : nullptr;
}

void play() {
    ZMShared& s = *ZMShared::getInstance();
    ZMPlayerBean* seat = localSeatToMove();
    if (!seat) return;
    ZMFunctions* controller = ZMFunctions::getInstance();
    ZMCardBean* card = controller->devicePlayedCard(seat, nullptr);
    if (!card) return;  // passes on the answer window, which then runs out
    if (s.lastPlayedCard) ++s.sameRankCount;
    s.playedFlag = true;
    if (s.dialogPanel) s.dialogPanel->setVisible(false);
    card->setOnMove(true);
    // playCard() stands first so that it also runs offline; the message needs both its success and
    // online mode.
    if (controller->playCard(card, seat) && s.onlineMode)
        controller->sendData(3, ZMFunctions::cardnature(card->getFileName()), card->getCode(), 0);
}

}  // namespace

void playLocalSeatIfDue(engine::Node* table) {
    if (!ZMShared::getInstance()->autoplayLocalSeat || !table) return;
    // With a call every frame, the pending key keeps further callbacks from piling up during the
    // wait.
    if (engine::Director::getInstance()->getScheduler()->isScheduled(kThinkKey, table)) return;
    if (!localSeatToMove()) return;
    table->scheduleOnce([](float) { play(); }, kThinkTime, kThinkKey);
}

}  // namespace ZMAutoPlay
