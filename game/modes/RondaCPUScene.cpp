#include "modes/ZMLocalName.h"
#include "modes/RondaCPUScene.h"

#include "base/FirebaseHelper.h"
#include "base/GAHelper.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/director.h"
#include "engine/event_listener_keyboard.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/user_default.h"
#include "modes/ZMAutoPlay.h"
#include "base/ZMCompetitionUtils.h"
#include "modes/ZMSaveNotice.h"
#include "table/ZMSoundEffects.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardSprite.h"
#include "base/ZMCardZone.h"
#include "table/ZMFunctions.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMPlaythrough.h"
#include "base/ZMRandom.h"
#include "rules/decisions/opening_cards.h"
#include "rules/decisions/slot_order.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr int kMinSeats = 2;
constexpr int kMaxSeats = 4;
// The rootNode layers a new table clears: table cards, the hands' layers and the rain.
constexpr int kClearedLayers[] = {3, 5, 6, 7, 10};
constexpr int kCardLayer = 5;
constexpr int kTableCardTag = 2016;
constexpr float kDealDelay = 0.5f;

ZMShared& shared() { return *ZMShared::getInstance(); }
ZMFunctions& controller() { return *ZMFunctions::getInstance(); }

void clearLayer(int tag) {
    if (engine::Node* layer = shared().rootLayer(tag)) layer->removeAllChildrenWithCleanup(true);
}

int seatsToPlay() {
    // The stored choice comes from the game list, or from the competition while one runs; a
    // value the table cannot seat falls back to the nearest it can.
    const ZMCompetitionUtils& competition = *ZMCompetitionUtils::getInstance();
    const int wanted = competition.isActive() ? competition.getPlayersPerMatch()
                                              : ZMSharedPrefs::getInteger("nbusers", kMinSeats);
    return std::clamp(wanted, kMinSeats, kMaxSeats);
}

// The competition opponent's picture: the held opponent picture, else the one remote
// configuration names for it.
engine::Sprite* competitionPicture() {
    const ZMShared& s = shared();
    if (s.opponentAvatar && s.opponentAvatar->getTexture())
        return ronda::widgets::copyScaledToWidth(*s.opponentAvatar, s.avatarWidth);
    const std::string opponent = ZMCompetitionUtils::getInstance()->getCurrentOpponent();
    return ronda::widgets::spriteOrBlank(FirebaseHelper::getInstance()->getPlayerAvatar(opponent));
}

ronda::rules::Card plainCard(const ZMCardBean* card) {
    return {ZMFunctions::cardnature(card->getFileName()), card->getCode()};
}

}  // namespace

engine::Scene* RondaCPUScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    shared().currentScene = scene;
    if (RondaCPUScene* layer = engine::createInitialized<RondaCPUScene>()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

RondaCPUScene::~RondaCPUScene() {
    if (shared().tableLayer == this) shared().tableLayer = nullptr;
}

bool RondaCPUScene::init() {
    ZMShared& s = shared();
    s.init();
    if (!Layer::init()) return false;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    GAHelper::trackScreenView("CPU Screen");
    GAHelper::trackEvent("CPU Screen", "CPU-Create", "Init");

    if (engine::Node* root = s.rootNode.get()) {
        const engine::RefPtr<engine::Node> keep(root);
        if (root->getParent()) root->removeFromParentAndCleanup(false);
        addChild(root);
    }
    for (int tag : kClearedLayers) clearLayer(tag);
    controller().cleanTagEffects();

    const int seats = seatsToPlay();
    ZMSoundEffects::playDispatch();
    s.tableLayer = this;
    s.launching = false;
    s.onlinePlaying = false;
    s.onlineMode = false;
    s.playerCount = seats - 1;
    if (ZMCompetitionUtils::getInstance()->isActive()) {
        initPlayersCompete();
    } else {
        controller().initPlayers();
    }
    ZMLocalName::show(s);

    controller().playMsc();
    controller().loadCartas();
    newGame();
    controller().drawSiniya();
    controller().addLeaveButton(this);
    scheduleUpdate();
    return true;
}

void RondaCPUScene::newGame() {
    ZMShared& s = shared();
    controller().onLoseCoins();
    const int seats = static_cast<int>(s.players.size());
    s.dealerIndex = seats > 0 ? ZMRandom::cRand() % seats : 0;
    s.currentIndex = seats > 0 ? (s.dealerIndex + 1) % seats : 0;

    if (s.announcementBoard) s.announcementBoard->setVisible(false);
    if (s.dialogPanel) {
        s.dialogPanel->setVisible(false);
        s.dialogPanel->stopAllActions();
    }
    s.lastPlayedCard = nullptr;
    s.roundOver = false;
    s.tableCards.clear();
    clearLayer(3);
    clearLayer(kCardLayer);

    controller().reloadCards(s.deck);
    if (seats > 0) s.players[s.currentIndex]->setMayMove(true);
    dispatchRestCards();
    controller().dealerCardsVerso();
    runAction(engine::Sequence::create(engine::DelayTime::create(kDealDelay),
                                       engine::CallFunc::create([this] { startDispatchingCards(); })));
}

void RondaCPUScene::dispatchRestCards() {
    ZMShared& s = shared();
    const ronda::rules::SlotOrder order = ronda::rules::shuffledSlotOrder(ZMRandom::clockSeed());

    std::vector<ronda::rules::Card> stock;
    std::map<std::pair<int, int>, ZMCardBean*> byValue;
    for (ZMCardBean* card : s.stock) {
        const auto value = plainCard(card);
        stock.push_back(value);
        byValue[{value.suit, value.rank}] = card;
    }
    const auto deal = ronda::rules::layOpeningCards(std::move(stock), order);

    engine::Node* layer = s.rootLayer(kCardLayer);
    for (const int slot : order) {
        const auto& laid = deal.table[slot];
        if (!laid || static_cast<std::size_t>(slot) >= s.zones.size()) continue;
        ZMCardBean* card = byValue.at({laid->suit, laid->rank});
        std::erase(s.stock, card);
        ZMCardZone* zone = s.zones[slot];

        ZMCardSprite* face = card->getAnimatedSpriteHidden();
        if (face->getParent()) face->removeFromParentAndCleanup(true);
        card->setAnimatedSprite(face);
        face->setPosition(zone->getZoneX(), zone->getZoneY());
        face->setVisible(true);
        card->setInTable(true);
        zone->setRondaCardContainer(card);
        s.tableCards.push_back(card);
        if (layer) layer->addChild(face, 1, kTableCardTag);
    }
    if (ZMPlaythrough::isActive()) {
        std::vector<ZMPlaythrough::TableCard> opening;
        for (const ZMCardZone* zone : s.zones)
            if (const ZMCardBean* card = zone->getRondaCardContainer()) opening.push_back({zone->getIndex(), card});
        ZMPlaythrough::opening(s.dealerIndex, opening);
    }
}

void RondaCPUScene::initPlayersCompete() {
    controller().seatPlayers({[] { return ZMCompetitionUtils::getInstance()->getCurrentOpponent(); },
                              [] { return competitionPicture(); }});
}

void RondaCPUScene::startDispatchingCards() { controller().dispatchCardsProcess(); }

void RondaCPUScene::update(float dt) {
    ZMAutoPlay::playLocalSeatIfDue(this);
    controller().updateSchedule(dt);
    ZMSaveNotice::follow(this, engine::UserDefault::getInstance()->hasUnsavedChanges());
}

void RondaCPUScene::visit(engine::Renderer& renderer, const engine::AffineTransform& parentWorld) {
    engine::EffectManager* effects = shared().effectManager.get();
    if (!effects) {
        Layer::visit(renderer, parentWorld);
        return;
    }
    effects->begin(renderer, getGlobalZOrder());
    Layer::visit(renderer, parentWorld);
    effects->end(renderer, getGlobalZOrder());
}

void RondaCPUScene::onKeyReleased(engine::KeyCode keyCode, engine::Event*) {
    if (keyCode == engine::KeyCode::Back) controller().onTableBackKey(ZMJNIHelper::isDesktop());
}
