#include "table/ZMTouchListener.h"

#include "base/ZMShared.h"
#include "engine/event.h"
#include "engine/touch.h"
#include "base/ZMCompetitionUtils.h"
#include "base/ZMCardSprite.h"
#include "table/ZMDialogPanel.h"
#include "table/ZMFunctions.h"

#include <algorithm>

namespace {

constexpr int kBackButtonTag = 303;

ZMShared& shared() { return *ZMShared::getInstance(); }

bool holds(ZMPlayerBean* seat, const ZMCardBean* card) {
    const auto& cards = seat->getCards();
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

// The answer window whose answer the local player's touch has already counted: a touch that
// ended without a play stopped the window, and the next touch on the card must not count
// the same answer again.
const ZMCardBean* answerCountedFor = nullptr;

// `seat` may move now on the local player's turn.
// Nothing is played under the leave confirmation, nor in the moment after a dialog closed by
// itself, when the click was meant for it.
bool mayMoveNow(ZMPlayerBean& seat) {
    const ZMShared& s = shared();
    return !seat.getCards().empty() && s.isMe(s.currentIndex, s.onlineMode) && seat.isMayMove() &&
           !ZMDialogPanel::confirmsLeaving(s.dialogPanel.get()) && !ZMDialogPanel::closedOnItsOwnJustNow();
}

// In an answer window only a card of the window's rank may be played.
bool answersTheWindow(const ZMCardBean& card) {
    const ZMCardBean* last = shared().lastPlayedCard;
    return last == nullptr || card.getCode() == last->getCode();
}

}  // namespace

bool ZMTouchListener::mayChoose(const engine::Node* node) {
    if (!dynamic_cast<const ZMCardSprite*>(node)) return true;
    const ZMShared& s = shared();
    if (s.currentIndex < 0 || s.currentIndex >= static_cast<int>(s.players.size())) return false;
    ZMPlayerBean& seat = *s.players[static_cast<std::size_t>(s.currentIndex)];
    if (!mayMoveNow(seat)) return false;
    const auto& cards = seat.getCards();
    const auto card = std::find_if(cards.begin(), cards.end(),
                                   [node](const ZMCardBean* c) { return c->getAnimatedSprite() == node; });
    return card != cards.end() && answersTheWindow(**card);
}

bool ZMTouchListener::touchInside(const engine::Touch* touch, const engine::Node* node) {
    if (touch == nullptr || node == nullptr) return false;
    const engine::Size& size = node->getContentSize();
    return engine::Rect(0, 0, size.width, size.height).contains(node->convertToNodeSpace(touch->getLocation()));
}

ZMTouchListener* ZMTouchListener::getInstance() {
    static ZMTouchListener instance;
    return &instance;
}

bool ZMTouchListener::onTouchBeganPlay(engine::Touch* touch, engine::Event* event, ZMPlayerBean* seat) {
    ZMShared& s = shared();
    if (!mayMoveNow(*seat)) return false;
    engine::Node* target = event ? event->getCurrentTarget() : nullptr;
    const auto& cards = seat->getCards();
    const auto card = std::find_if(cards.begin(), cards.end(), [target](const ZMCardBean* c) {
        return target && c->getAnimatedSprite() == target;
    });
    if (card == cards.end() || !touchInside(touch, target)) return false;
    touchedCard = *card;
    if (s.lastPlayedCard == nullptr) answerCountedFor = nullptr;
    if (s.lastPlayedCard) {
        if (!answersTheWindow(*touchedCard)) return false;
        ZMFunctions::getInstance()->initStrNumbers();
        ZMFunctions::getInstance()->holdLocalAnswerWindow();
        if (answerCountedFor != s.lastPlayedCard) {
            ++s.sameRankCount;
            answerCountedFor = s.lastPlayedCard;
        }
    }
    return true;
}

void ZMTouchListener::onTouchEndedPlay(engine::Touch* touch, engine::Event* event, ZMPlayerBean* seat) {
    ZMShared& s = shared();
    if (seat->getCards().empty()) {
        touchedCard = nullptr;
        return;
    }
    if (touchedCard == nullptr) return;
    // A card that left the hand while the touch was held (the clock played it) is no play.
    if (!seat->isMayMove() || !holds(seat, touchedCard)) {
        touchedCard = nullptr;
        return;
    }
    if (!touchInside(touch, event ? event->getCurrentTarget() : nullptr)) return;
    ZMCardBean* card = touchedCard;
    answerCountedFor = nullptr;
    if (s.dialogPanel) s.dialogPanel->setVisible(false);
    card->setOnMove(true);
    ZMFunctions* controller = ZMFunctions::getInstance();
    if (controller->playCard(card, seat) && s.onlineMode)
        controller->sendData(3, ZMFunctions::cardnature(card->getFileName()), card->getCode(), 0);
    touchedCard = nullptr;
}

void ZMTouchListener::onTouchCancelledPlay(engine::Touch*, engine::Event*, ZMPlayerBean*) {
    ZMShared& s = shared();
    const bool stoppedWindow = touchedCard && s.lastPlayedCard && answerCountedFor == s.lastPlayedCard;
    touchedCard = nullptr;
    if (!stoppedWindow) return;
    answerCountedFor = nullptr;
    ZMFunctions::getInstance()->closeLocalAnswerWindow();
}

bool ZMTouchListener::onTouchBeganBack(engine::Touch* touch, engine::Event* event) {
    engine::Node* target = event ? event->getCurrentTarget() : nullptr;
    if (target == nullptr || target->getTag() != kBackButtonTag || !touchInside(touch, target)) return false;
    ZMShared& s = shared();
    if (engine::Sprite* panel = s.dialogPanel.get()) {
        panel->setVisible(false);
        panel->setPosition(s.visibleWidth * 0.5f, -2 * panel->getContentSize().height);
        panel->removeAllChildren();
    }
    // A competition match leads back to its bracket; every other table to the menu beneath it.
    ZMCompetitionUtils& competition = *ZMCompetitionUtils::getInstance();
    if (!competition.isActive() || !competition.returnToBracket()) ZMFunctions::getInstance()->backMenu();
    return true;
}
