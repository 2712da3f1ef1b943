// The controller's start-up set-up (shared table widgets, effect sprites, count labels), the
// local identity, the pack, and the cockroach's catch.

#include "table/ZMFunctions.h"
#include "table/ZMDialogPanel.h"

#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "engine/director.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "host/display_name.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardSprite.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMPlayerBean.h"
#include "rules/decisions/suit_index.h"

#include <fmt/printf.h>

#include <memory>
#include <numeric>

using namespace ronda::widgets;

namespace {

// The order the pack is built in, which is not the order of the suit indices.
constexpr const char* kPackSuits[] = {ZMShared::SUIT_BASTOS, ZMShared::SUIT_OROS, ZMShared::SUIT_COPAS,
                                      ZMShared::SUIT_ESPADAS};
// Card codes of the sheet's second row, by column. They jump from 7 to 10, so a code cannot be
// worked out from the column there.
constexpr int kBottomRowCodes[] = {6, 7, 10, 11, 12};
constexpr const char* kCardBack = "img/verso_2.png";

ZMShared& shared() { return *ZMShared::getInstance(); }

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

// A sprite resting below the screen, hidden, for the slide-in of a dialog or the board.
engine::Sprite* belowScreen(const std::string& file) {
    engine::Sprite* sprite = spriteOrBlank(file);
    // Twice its own height below the bottom edge, so no part shows even once it is made visible.
    sprite->setPosition(shared().visibleWidth * 0.5f, -2 * sprite->getContentSize().height);
    sprite->setVisible(false);
    return sprite;
}

// The value stored under `key`; when it is not set yet, a generated one, stored there. The
// generator runs only then, so a settled identity draws nothing.
template <typename Generate>
std::string settledIdentity(const char* key, Generate generate) {
    // The placeholder name is also the default for a missing key, so a missing, an empty and a
    // placeholder value all lead to a generated one.
    const std::string stored = store().getStringForKey(key, ZMShared::RONDA_PLAYER_DEF_NAME);
    if (!ZMFunctions::isUnsetIdentity(stored)) return stored;
    std::string generated = generate();
    store().setStringForKey(key, generated);
    return generated;
}

void addCockroach() {
    ZMShared& s = shared();
    // The list has eight entries even if some frames are not found, so front() below is valid,
    // though it may hold null.
    s.cockroachFrames = ZMFunctions::getInstance()->getSFrames("caf-%02d.gif", 8);
    engine::Sprite* cockroach = spriteOrBlank(s.cockroachFrames.front().get());
    cockroach->setPosition(s.visibleWidth + 100, 100);
    cockroach->setVisible(false);
    moveToRootLayer(cockroach, 8);
    s.cockroachSprite = cockroach;

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The listener lives with the sprite, so the raw pointer never outlives it.
    listener->onTouchBegan = [cockroach](engine::Touch* touch, engine::Event*) {
        // Tested in the sprite's own coordinates, so the box starts at (0, 0) wherever the
        // cockroach has run to and however it is turned. Returning true claims the touch, which
        // then goes no further.
        const engine::Vec2 p = cockroach->convertToNodeSpace(touch->getLocation());
        const engine::Size size = cockroach->getContentSize();
        return engine::Rect(0, 0, size.width, size.height).contains(p);
    };
    listener->onTouchEnded = [cockroach](engine::Touch* touch, engine::Event*) {
        // onCockroachCaught uses the point as a sprite position, which is relative to the parent,
        // so the touch is converted to the parent's space first.
        engine::Node* parent = cockroach->getParent();
        const engine::Vec2 at = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
        ZMFunctions::getInstance()->onCockroachCaught(at);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  cockroach);
}

}  // namespace

int ZMFunctions::cardnature(const std::string& name) { return ronda::rules::suitIndex(name); }

std::string ZMFunctions::cardnaturerevers(int index) { return std::string(ronda::rules::suitSheetName(index)); }

// Places card n, from 0 to 9, on a sheet of five columns and two rows. For n = 3 the result is
// code 4, column 3, row 0; for n = 7 it is code 10, column 2, row 1. A larger n would read past
// the code table.
ZMFunctions::SuitCell ZMFunctions::suitCell(int n) {
    if (n < 5) return {n + 1, n, 0};
    return {kBottomRowCodes[n - 5], n - 5, 1};
}

bool ZMFunctions::isUnsetIdentity(const std::string& value) {
    return value.empty() || value == ZMShared::RONDA_PLAYER_DEF_NAME;
}

void ZMFunctions::init() {
    ZMShared& s = shared();
    // The old panel must leave the tree before the shared reference is replaced, or two panels
    // would hang there.
    detach(s.dialogPanel.get());
    engine::Sprite* panel = belowScreen("img/wood-2.png");
    moveToRootLayer(panel, 9, 1);
    s.dialogPanel = panel;
    ZMDialogPanel::forgetClosing();

    s.effectManager = engine::EffectManager::create(engine::Director::getInstance()->getFrameSize());

    // Made once only: a later init keeps the picture already set, whose texture initPlayer copies
    // to the local seat.
    if (!s.myAvatarSprite) {
        engine::Sprite* avatar = spriteOrBlank("img/av/avatar-anonym.png");
        avatar->setScale(0.9f);
        avatar->setTag(0);
        s.myAvatarSprite = avatar;
    }
}

void ZMFunctions::commonInitGame() {
    ZMShared& s = shared();
    sndeffects = store().getBoolForKey("sndeffects", true);
    msceffects = store().getBoolForKey("msceffects", true);

    // A second call replaces what the first one made.
    detach(s.broomSprite.get());
    detach(s.announcementBoard.get());
    detach(s.cockroachSprite.get());
    for (const auto& label : s.countLabels) detach(label.get());

    s.broomFrames = getSFrames("brm-%02d.png", 27);
    engine::Sprite* broom = spriteOrBlank(s.broomFrames.front().get());
    broom->setPosition(s.visibleWidth * 0.5f - broom->getContentSize().width * 0.5f, s.visibleHeight * 0.5f);
    broom->setVisible(false);
    moveToRootLayer(broom, 8);
    s.broomSprite = broom;

    engine::Sprite* board = belowScreen("img/sabboura.png");
    moveToRootLayer(board, 9);
    s.announcementBoard = board;

    const char* counts[] = {"1", "2", "3"};
    // The loop runs over countLabels, so counts needs at least as many entries as that array.
    for (std::size_t i = 0; i < s.countLabels.size(); ++i) {
        engine::Label* label = gameLabel(counts[i], s.cardHeight);
        label->setTextColor(engine::Color4B::WHITE);
        label->enableOutline(engine::Color4B::BLACK, 1);
        label->setVisible(false);
        moveToRootLayer(label, 8);
        s.countLabels[i] = label;
    }

    // Cleared before the setting is read, so with the effect switched off no sprite or frames of
    // an earlier call remain.
    s.cockroachSprite = nullptr;
    s.cockroachFrames.clear();
    if (!store().getBoolForKey("cafardeffect", true)) return;
    addCockroach();
}

// The anonymous pair is settled first because it is the fallback for the signed-in pair. On a
// first start both pairs are therefore stored with the same id and name; later starts read them
// back unchanged.
void ZMFunctions::gadPlayerNames() {
    ZMShared& s = shared();
    const std::string idAn = settledIdentity(ZMShared::RONDA_PLAYER_FPRFLID_AN, [] { return ZMJNIHelper::genUUIDRandom(); });
    const std::string nameAn =
        settledIdentity(ZMShared::RONDA_PLAYER_FPRFLNM_AN, [] { return ZMJNIHelper::genNameRandom(); });
    // The signed-in identity; the anonymous one until there has been a sign-in.
    s.myPlayerId = settledIdentity(ZMShared::RONDA_PLAYER_FPRFLID_FACE, [&] { return idAn; });
    const std::string nameFace = settledIdentity(ZMShared::RONDA_PLAYER_FPRFLNM_FACE, [&] { return nameAn; });
    // A stored name may come from anywhere: it is shown as far as the name labels hold it.
    s.myPlayerName = host::shownName(nameFace);
    // Shortening for display can leave nothing of the stored name; the anonymous name then takes
    // its place.
    if (s.myPlayerName.empty()) s.myPlayerName = host::shownName(nameAn);
}

// Rebuilds the whole pack: four suits of ten cards, 40 in all. Card pointers taken before this
// call must not be used after it.
void ZMFunctions::loadCartas() {
    ZMShared& s = shared();
    // The deck only points at cards the shared state owns, so it is emptied before they are
    // released.
    s.deck.clear();
    s.releaseCards();
    for (const char* suit : kPackSuits) {
        engine::SpriteBatchNode* sheet = engine::SpriteBatchNode::create(std::string("baraja/") + suit + ".png", 29);
        addCards(suit, sheet);
    }
}

void ZMFunctions::addCards(const std::string& name, engine::SpriteBatchNode* sheetBatch) {
    ZMShared& s = shared();
    engine::Texture* sheet = sheetBatch ? sheetBatch->getTexture() : nullptr;
    engine::Texture* back = engine::TextureCache::getInstance()->addImage(kCardBack);
    for (int n = 0; n < 10; ++n) {
        const SuitCell cell = suitCell(n);
        auto card = std::make_unique<ZMCardBean>(name, cell.code);

        ZMCardSprite* face = ZMCardSprite::create();
        // Cuts one card out of the suit's sheet. With cards 60 by 90, the card at column 2, row 1
        // starts at (120, 90), so cardWidth and cardHeight must match the sheet's grid.
        face->initWithTexture(sheet, {cell.column * s.cardWidth, cell.row * s.cardHeight, s.cardWidth, s.cardHeight});
        face->setPosition(100, 200);
        card->setAnimatedSpriteHidden(face);

        ZMCardSprite* verso = ZMCardSprite::create();
        verso->initWithTexture(back);
        verso->setPosition(100, 200);
        card->setAnimatedSpriteVerso(verso);

        // Ownership passes to the shared state; the deck receives the pointer keepCard returns.
        s.deck.push_back(s.keepCard(std::move(card)));
    }
}

// Returns exactly count entries, numbered from 0: "caf-%02d.gif" with 8 asks for caf-00.gif to
// caf-07.gif. A frame that is not found stays in the list as null, so an entry's place still
// equals its frame number; callers must expect nulls.
ZMFrameList ZMFunctions::getSFrames(const std::string& format, int count) {
    ZMFrameList frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 0; i < count; ++i) {
        std::string name;
        try {
            name = fmt::sprintf(format, i);  // checked at run time: a bad pattern names no frame
        } catch (const fmt::format_error&) {
        }
        frames.emplace_back(name.empty() ? nullptr : cache->getSpriteFrameByName(name));
    }
    return frames;
}

void ZMFunctions::initStrNumbers() {
    for (const auto& label : shared().countLabels) {
        if (!label) continue;
        // Actions and callbacks stop before the reset, otherwise one still running could change
        // the scale or opacity again afterwards.
        label->stopAllActions();
        label->unscheduleAllCallbacks();
        label->setScale(0);
        label->setVisible(false);
        label->setOpacity(255);
    }
}

// Ends the run where it was touched and gives the local seat, which seatPlayers puts first, one
// point.
void ZMFunctions::onCockroachCaught(engine::Vec2 touchPoint) {
    ZMShared& s = shared();
    if (engine::Sprite* cockroach = s.cockroachSprite.get()) {
        cockroach->setPosition(touchPoint);
        cockroach->setVisible(false);
        cockroach->stopAllActions();
    }
    if (s.players.empty() || !s.players[0]) return;
    // The point is entered twice, in the running match and in the seat's own list, so that the two
    // scores agree. Without a match only the list gets it.
    if (match_) match_->bonus(0, 1);
    s.players[0]->getPoints().push_back(1);
    showScore(s.players[0]);
}

// Adds up the whole points list each time instead of adding to the old score, so repeated calls do
// no harm. Points 1, 5 and 1 show as 7, and an empty list as 0.
void ZMFunctions::showScore(ZMPlayerBean* seat) {
    if (!seat) return;
    const std::vector<int>& points = seat->getPoints();
    seat->setScore(std::accumulate(points.begin(), points.end(), 0));
    if (engine::Label* label = seat->gettScore()) label->setString(std::to_string(seat->getScore()));
}
