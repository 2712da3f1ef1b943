// Dealing as the table shows it: the new hands flown from the dealer's pile, the ronda/tringa
// badges, and the dealer's pile.

#include "table/ZMFunctions.h"

#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "table/ZMFunctionsWidgets.h"
#include "table/ZMTableView.h"
#include "table/ZMTouchListener.h"
#include "rules/decisions/hand_layout.h"

namespace {

constexpr int kPileLayer = 2;
constexpr int kHandLayer = 3;
constexpr float kDealFlight = 0.5f;
constexpr const char* kPileMore = "img/versomore_2.png";
constexpr const char* kPileLast = "img/versolast_2.png";

ZMShared& shared() { return *ZMShared::getInstance(); }

using ronda::view::seatCount;
using ronda::view::seatIndex;

void resetBadge(engine::Sprite* badge) {
    if (badge == nullptr) return;
    badge->setOpacity(0);
    badge->stopAllActions();
    badge->setVisible(false);
    badge->setScale(1);
}

// The touch listener of one of the local seat's cards.
engine::EventListenerTouchOneByOne* playListener(ZMPlayerBean* seat) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [seat](engine::Touch* touch, engine::Event* event) {
        return ZMTouchListener::getInstance()->onTouchBeganPlay(touch, event, seat);
    };
    listener->onTouchEnded = [seat](engine::Touch* touch, engine::Event* event) {
        ZMFunctions::getInstance()->noteLocalActivity();
        ZMTouchListener::getInstance()->onTouchEndedPlay(touch, event, seat);
    };
    listener->onTouchCancelled = [seat](engine::Touch* touch, engine::Event* event) {
        ZMTouchListener::getInstance()->onTouchCancelledPlay(touch, event, seat);
    };
    return listener;
}

}  // namespace

void ZMFunctions::resetCombinationBadges() {
    // Up to the first seat still holding cards: a hand still in play keeps its badge.
    for (ZMPlayerBean* seat : shared().players) {
        resetBadge(seat->getSronda());
        resetBadge(seat->getStringa());
        if (!seat->getCards().empty()) return;
    }
}

void ZMFunctions::dispatchCardsPlayer(ZMPlayerBean* seat) {
    ZMShared& s = shared();
    const bool local = seatIndex(seat) == 0;
    // Only the local seat's cards take touches: the first card takes the listener, the others
    // copies of it.
    engine::EventListenerTouchOneByOne* listener = local ? playListener(seat) : nullptr;
    bool listenerTaken = false;
    const engine::Vec2 pile = s.dealerPile ? s.dealerPile->getPosition() : engine::Vec2{};
    const auto& cards = seat->getCards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        ZMCardBean* card = cards[i];
        const ronda::rules::CardHome home = ronda::rules::cardHome(
            seat->getZmposition(), static_cast<int>(i), seat->getpX(), seat->getpY(), s.cardWidth);
        card->setInitX(home.x);
        card->setInitY(home.y);
        ZMCardSprite* face = card->getAnimatedSpriteHidden();
        ZMCardSprite* back = card->getAnimatedSpriteVerso();
        if (local) {
            card->setAnimatedSprite(face);
            if (face) {
                face->setPosition(pile);
                face->setVisible(true);
                engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                    listenerTaken ? listener->clone() : listener, face);
                listenerTaken = true;
            }
        } else {
            if (face) {
                face->setPosition(home.x, home.y);
                face->setVisible(false);
            }
            card->setAnimatedSprite(back);
            if (back) {
                back->setVisible(true);
                back->setPosition(pile);
                back->setScale(2);
            }
            if (home.turned) {
                if (face) face->setRotation(90);
                if (back) back->setRotation(90);
            }
        }
        ronda::widgets::moveToRootLayer(card->getAnimatedSprite(), kHandLayer, 1);
        flyDealtCard(card, seat);
    }
    rondaTringaProcessing(seat);
}

void ZMFunctions::flyDealtCard(ZMCardBean* card, ZMPlayerBean* seat) {
    const engine::Vec2 home{card->getInitX(), card->getInitY()};
    const bool local = seatIndex(seat) == 0;
    engine::Node* sprite = card->getAnimatedSprite();
    if (sprite == nullptr) return;
    if (local) {
        sprite->runAction(engine::MoveTo::create(kDealFlight, home));
    } else {
        sprite->runAction(engine::Spawn::create(engine::MoveTo::create(kDealFlight, home),
                                                engine::ScaleTo::create(kDealFlight, 1)));
    }
}

void ZMFunctions::dealerCardsVerso() {
    ZMShared& s = shared();
    if (s.stock.empty()) {
        if (s.dealerPile) s.dealerPile->setVisible(false);
        return;
    }
    if (s.dealerPile == nullptr) {
        // The layer holds only the pile. A table left in the middle of its deal leaves its
        // pile showing there; the new table's pile replaces it.
        if (engine::Node* layer = s.rootLayer(kPileLayer)) layer->removeAllChildren();
        s.dealerPile = ronda::widgets::spriteOrBlank(kPileMore);
        ronda::widgets::moveToRootLayer(s.dealerPile, kPileLayer, 1);
    }
    const engine::Size pileSize = s.dealerPile->getContentSize();
    const float w = pileSize.width, h = pileSize.height;

    for (ZMPlayerBean* seat : s.players)
        if (seat->getBarhand()) seat->getBarhand()->setVisible(false);
    ZMPlayerBean* dealer = s.players[s.dealerIndex];
    if (dealer->getBarhand()) dealer->getBarhand()->setVisible(true);

    // The pile lies beside the dealer's score box, 5 points from its edge, whatever the box's
    // anchor; the side seats' pile lies turned against the screen's edge: on the left under
    // the box, on the right above the picture, as the leave button holds the corner below.
    const engine::Rect badge = dealer->getScoreSprite() ? dealer->getScoreSprite()->getBoundingBox() : engine::Rect{};
    const engine::Rect picture = dealer->getAvatar() ? dealer->getAvatar()->getBoundingBox() : engine::Rect{};
    constexpr float kPileGap = 5;
    switch (dealer->getZmposition()) {
        case 'b': {
            // Where the left seat's score box leaves no room above the corner (four seats on
            // a narrow screen), the pile lies turned in the corner under that box.
            const float uprightLeft = badge.minX() - kPileGap - w;
            const engine::Sprite* leftBadge = s.players.size() == 4 ? s.players[3]->getScoreSprite() : nullptr;
            const engine::Rect left = leftBadge ? leftBadge->getBoundingBox() : engine::Rect{};
            if (leftBadge && uprightLeft < left.maxX() && left.minY() < h) {
                s.dealerPile->setPosition(h * 0.5f, w * 0.5f);
                s.dealerPile->setRotation(-90);
            } else {
                s.dealerPile->setPosition(uprightLeft + w * 0.5f, h * 0.5f);
                s.dealerPile->setRotation(0);
            }
            break;
        }
        case 't':
            s.dealerPile->setPosition(badge.maxX() + kPileGap + w * 0.5f, s.visibleHeight - h * 0.5f);
            s.dealerPile->setRotation(0);
            break;
        case 'r':
            s.dealerPile->setPosition(s.visibleWidth - h * 0.5f, picture.maxY() + kPileGap + w * 0.5f);
            s.dealerPile->setRotation(-90);
            break;
        default:  // left
            s.dealerPile->setPosition(h * 0.5f, badge.minY() - kPileGap - w * 0.5f);
            s.dealerPile->setRotation(-90);
            break;
    }
    s.dealerPile->setVisible(true);
}

void ZMFunctions::dealerCardsVersoHide() {
    ZMShared& s = shared();
    if (s.dealerPile == nullptr) return;
    if (s.stock.empty()) {
        s.dealerPile->setVisible(false);
        return;
    }
    if (static_cast<int>(s.stock.size()) != 3 * seatCount()) return;
    engine::Sprite* last = ronda::widgets::spriteOrBlank(kPileLast);
    last->setPosition(s.dealerPile->getPosition());
    last->setRotation(s.dealerPile->getRotation());
    ronda::widgets::detach(s.dealerPile);
    s.dealerPile = last;
    ronda::widgets::moveToRootLayer(last, kPileLayer, 1);
}
