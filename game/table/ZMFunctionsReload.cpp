// A new stock for a match: every card of the pack back to rest, then shuffled.

#include "table/ZMFunctions.h"

#include "base/ZMShared.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardSprite.h"
#include "base/ZMRandom.h"

namespace {

// Undoes what a flight leaves on a sprite, such as the quarter turn of a side seat, and hides it.
// A missing sprite is allowed.
void toRest(ZMCardSprite* sprite) {
    if (!sprite) return;
    sprite->setVisible(false);
    sprite->setRotation(0);
    sprite->setScale(1);
    sprite->setPosition(100, 200);
    sprite->setLocalZOrder(1);
}

}  // namespace

void ZMFunctions::commonReload(ZMCardBean* card) {
    card->setAnimatedSprite(nullptr);
    toRest(card->getAnimatedSpriteVerso());
    toRest(card->getAnimatedSpriteHidden());
}

// `cards` must not be the shared stock itself, since clearing that would empty the list before the
// loop reads it.
void ZMFunctions::reloadCards(const std::vector<ZMCardBean*>& cards) {
    ZMShared& s = *ZMShared::getInstance();
    s.stock.clear();
    for (ZMCardBean* card : cards) {
        commonReload(card);
        s.stock.push_back(card);
    }
    s.tableCards.clear();
    ZMRandom::shuffleFromFront(s.stock, ZMRandom::clockSeed());
}
