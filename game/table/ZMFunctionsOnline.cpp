// The online table's side of the rules: the stock sent to the peer and rebuilt from it, the
// remote seat's moves and time-outs, and the notice that the other player left. Every text
// from the peer has been checked by the wire codec; what it names is checked here against
// the table.

#include "table/ZMFunctions.h"

#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_interval.h"
#include "engine/director.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "table/ZMDialogPanel.h"
#include "table/decisions/online_wire.h"
#include "base/ZMCardBean.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMTableView.h"
#include "table/ZMTouchListener.h"

#include <algorithm>

namespace {

constexpr int kStockMessage = 17;
constexpr int kNoticePanelTag = 1;
constexpr int kOkButtonTag = 5015;
constexpr float kEntranceStep = 0.1f;
constexpr float kDotPulse = 0.5f;

ZMShared& shared() { return *ZMShared::getInstance(); }

}  // namespace

// Sends the stock in its present order, which onlineReloadCards rebuilds without shuffling, so
// both sides deal the same cards. It must therefore run after the stock has been shuffled.
void ZMFunctions::sendAllCards() {
    if (!shared().onlinePlaying) return;
    std::vector<ronda::rules::Card> stock;
    for (const ZMCardBean* card : shared().stock) stock.push_back(ronda::view::cardOf(*card));
    ZMJNIHelper::broadcast(kStockMessage, ronda::online::encodeStock(stock));
}

// Works in two passes: first every named card is looked up in this table's pack, and only then is
// the table changed. If the tenth card is unknown, the nine found before it are still untouched
// and the old stock stands.
bool ZMFunctions::onlineReloadCards(const std::string& payload) {
    ZMShared& s = shared();
    const auto stock = ronda::online::parseStock(payload);
    if (!stock) return false;
    std::vector<ZMCardBean*> cards;
    for (const ronda::rules::Card& card : *stock) {
        ZMCardBean* found = deckCard(card);
        if (!found) return false;  // a table built without the whole pack
        cards.push_back(found);
    }
    s.stock.clear();
    s.tableCards.clear();
    // The payload's order is kept as it is; unlike reloadCards, nothing is shuffled here.
    for (ZMCardBean* card : cards) {
        commonReload(card);
        s.stock.push_back(card);
    }
    return true;
}

// Gives the seat whose move may come from the peer, or null when the round is over, the index
// names no seat, the seat is the local player's, or it may not move yet. With two players the
// indexes 0 and 1 pass, while -1 and 2 do not.
ZMPlayerBean* ZMFunctions::remoteSeatToMove() {
    ZMShared& s = shared();
    if (s.roundOver || s.currentIndex < 0 || s.currentIndex >= static_cast<int>(s.players.size())) return nullptr;
    ZMPlayerBean* seat = s.players[s.currentIndex];
    return seat->getPid() != s.myPlayerId && seat->isMayMove() ? seat : nullptr;
}

// Plays the peer's card by suit digit and rank. NotYet means that no remote seat can move at this
// moment; Refused means that the round is over, the seat does not hold the card, the card does not
// answer the open window, or playCard turned it down.
ZMFunctions::RemoteMove ZMFunctions::playopponent(int suitDigit, int rank) {
    ZMShared& s = shared();
    // Tested first because remoteSeatToMove also gives null for a finished round, and that would
    // come out as NotYet.
    if (s.roundOver) return RemoteMove::Refused;
    ZMPlayerBean* seat = remoteSeatToMove();
    if (!seat) return RemoteMove::NotYet;
    const std::string sheet = cardnaturerevers(suitDigit);
    auto& hand = seat->getCards();
    // Looking the card up in the seat's own hand keeps the peer from playing one that the seat
    // does not hold here.
    const auto held = std::find_if(hand.begin(), hand.end(), [&](const ZMCardBean* card) {
        return card->getFileName() == sheet && card->getCode() == rank;
    });
    if (held == hand.end()) return RemoteMove::Refused;
    ZMCardBean* card = *held;
    // While lastPlayedCard is set, an answer window is open. The rank is compared before anything
    // is altered, so a refused card leaves the window and the count as they were.
    if (s.lastPlayedCard) {
        // Only a card of the window's rank answers; the answer closes the window.
        if (card->getCode() != s.lastPlayedCard->getCode()) return RemoteMove::Refused;
        remoteAnswerWindowClose = nullptr;
        initStrNumbers();
        ++s.sameRankCount;
    }
    if (s.dialogPanel) s.dialogPanel->setVisible(false);
    card->setOnMove(true);
    return playCard(card, seat) ? RemoteMove::Played : RemoteMove::Refused;
}

// Marks one of the current remote seat's time dots as spent. Counts outside 1 to 5, a finished
// round, a bad index and the local seat are ignored.
void ZMFunctions::opponentDots(int count) {
    ZMShared& s = shared();
    if (s.roundOver || count < 1 || count > 5) return;
    if (s.currentIndex < 0 || s.currentIndex >= static_cast<int>(s.players.size())) return;
    ZMPlayerBean* seat = s.players[s.currentIndex];
    if (seat->getPid() == s.myPlayerId) return;
    // Recorded before the dots are looked up, so the seat keeps its count even when it has no dots
    // sprite.
    seat->setTimeOver(count);
    engine::Sprite* dots = seat->getDotsOver();
    if (!dots) return;
    // Each dot is a pair of children: green under the count, red under ten times the count. Dot 3
    // is green child 3 and red child 30, and the red tags 10 to 50 cannot meet the green tags 1 to
    // 5.
    engine::Node* green = dots->getChildByTag(count);
    engine::Node* red = dots->getChildByTag(10 * count);
    // A dot turns red once. If count 3 arrives again, its green is already hidden and its red
    // already visible, so the pulse does not restart.
    if ((green && green->isVisible()) || (red && !red->isVisible())) {
        if (green) green->setVisible(false);
        if (red) {
            red->setVisible(true);
            red->runAction(engine::Sequence::create(engine::ScaleTo::create(kDotPulse, 2),
                                                    engine::ScaleTo::create(kDotPulse, 1)));
        }
    }
}

// Reuses the shared dialog panel, so a leave confirmation standing in it is replaced by the
// notice, whose one button leads to backMenu.
void ZMFunctions::onPlayerLeft() {
    engine::Sprite* panel = shared().dialogPanel.get();
    if (!panel) return;
    ZMDialogPanel::park(panel);
    panel->setScale(1);
    panel->removeAllChildrenWithCleanup(true);
    panel->setTag(kNoticePanelTag);
    ZMDialogPanel::slideIn(panel, kEntranceStep);

    const engine::Size size = panel->getContentSize();
    engine::Label* title = ronda::widgets::gameLabel(LanguageManager::getInstance()->getStringForKey("playerdisc"), 25);
    title->setTextColor(engine::Color4B::WHITE);
    title->setPosition(size.width * 0.5f, size.height - title->getContentSize().height * 0.5f - 15);
    panel->addChild(title);

    auto ok = ZMDialogPanel::captionButton("areyouok", kOkButtonTag);
    ok.button->setPosition(size.width * 0.5f, 0);
    const engine::Size button = ok.button->getContentSize();
    ok.caption->setPosition(ok.button->getPositionX() + button.width * ok.stretch * 0.5f - 20, button.height * 0.5f + 20);
    panel->addChild(ok.button);
    panel->addChild(ok.caption);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    engine::Sprite* okButton = ok.button;
    // The touch counts only if it begins on the button while the button still carries its tag.
    listener->onTouchBegan = [okButton](engine::Touch* touch, engine::Event*) {
        return okButton->getTag() == kOkButtonTag && ZMTouchListener::touchInside(touch, okButton);
    };
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {
        const engine::Sprite* dialog = shared().dialogPanel.get();
        // The panel can be hidden between touch and release, for instance by playopponent when a
        // remote move arrives; the release then does nothing.
        if (dialog && dialog->isVisible()) ZMFunctions::getInstance()->backMenu();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, okButton);
}
