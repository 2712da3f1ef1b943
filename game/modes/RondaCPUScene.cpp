/*
 * Builds a table scene around the drawing tree held in ZMShared, so most of what init, newGame and
 * the destructor read and write is shared state rather than members. init moves the shared root
 * under this layer, empties what the previous table left there, seats the players and then calls
 * newGame, which describes the match to the rules core through the ZMFunctions controller. Seating
 * has to come first, because the setup is sized from ZMShared's players. After that update drives
 * the automatic player and the controller frame by frame, and visit brackets the drawing with the
 * effect manager.
 */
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
#include "table/ZMFunctions.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMTurnClock.h"

#include <algorithm>

namespace {

// Both bounds count the local player.
constexpr int kMinSeats = 2;
constexpr int kMaxSeats = 4;
// The rootNode layers a new table clears: table cards, the hands' layers and the rain.
constexpr int kClearedLayers[] = {3, 5, 6, 7, 10};
constexpr int kCardLayer = 5;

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
    // A stored 6 is played with 4 seats, and a stored 0 with 2.
    return std::clamp(wanted, kMinSeats, kMaxSeats);
}

// The competition opponent's picture: the held opponent picture, else the one remote
// configuration names for it.
engine::Sprite* competitionPicture() {
    const ZMShared& s = shared();
    // A node can have only one parent, so a copy is handed out instead of the shared sprite.
    if (s.opponentAvatar && s.opponentAvatar->getTexture())
        return ronda::widgets::copyScaledToWidth(*s.opponentAvatar, s.avatarWidth);
    const std::string opponent = ZMCompetitionUtils::getInstance()->getCurrentOpponent();
    return ronda::widgets::spriteOrBlank(FirebaseHelper::getInstance()->getPlayerAvatar(opponent));
}


}  // namespace

engine::Scene* RondaCPUScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // Set before the layer exists, because init already starts the match. If init fails, the scene
    // is still returned, without a table layer.
    shared().currentScene = scene;
    if (RondaCPUScene* layer = engine::createInitialized<RondaCPUScene>()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

RondaCPUScene::~RondaCPUScene() {
    // A newer table may have registered itself before this one is destroyed; its pointer must then
    // stay.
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
        // Holds a reference across the move, so that detaching the root cannot release it before
        // addChild takes it. Cleanup is off to keep the tree's running actions and schedules.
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
    // Counts the opponents alone: a table of three seats stores 2.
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

    // The match is the rules core's; the table shows it.
    ronda::rules::MatchSetup setup;
    setup.seats.assign(s.players.size(), ronda::rules::SeatKind::Computer);
    // Seat 0 is the local player, so three players give Local, Computer, Computer.
    if (!setup.seats.empty()) setup.seats[0] = ronda::rules::SeatKind::Local;
    // Emptied first, so that no answer from secondsAtTable means no limit, whatever value
    // MatchSetup starts with.
    setup.turnSeconds.reset();
    if (const std::optional<int> limit = ZMTurnClock::secondsAtTable(false)) setup.turnSeconds = static_cast<float>(*limit);
    controller().startCoreMatch(setup);
    // The seat to play first shows as the one to move while the hands are dealt.
    if (!s.players.empty()) s.players[s.currentIndex]->setMayMove(true);
    controller().dealerCardsVerso();
}

void RondaCPUScene::initPlayersCompete() {
    // Passes callbacks rather than values, so the name and picture are looked up when the
    // controller asks for them.
    controller().seatPlayers({[] { return ZMCompetitionUtils::getInstance()->getCurrentOpponent(); },
                              [] { return competitionPicture(); }});
}

void RondaCPUScene::update(float dt) {
    // Runs first, so a move made here is already in place when updateSchedule runs in the same
    // frame.
    ZMAutoPlay::playLocalSeatIfDue(this);
    controller().updateSchedule(dt);
    // Nearly every frame has no notice to show or hide, so it is looked for only while it may.
    const bool unsaved = engine::UserDefault::getInstance()->hasUnsavedChanges();
    // When unsaved turns from true to false, the flag allows one more call, with false, which lets
    // the notice be hidden; later frames skip it.
    if (unsaved || saveNoticeMayShow_) ZMSaveNotice::follow(this, unsaved);
    saveNoticeMayShow_ = unsaved;
}

void RondaCPUScene::visit(engine::Renderer& renderer, const engine::AffineTransform& parentWorld) {
    engine::EffectManager* effects = shared().effectManager.get();
    if (!effects) {
        Layer::visit(renderer, parentWorld);
        return;
    }
    // begin and end have to stay paired around Layer::visit, with the same global z order, so that
    // the table's drawing falls between them.
    effects->begin(renderer, getGlobalZOrder());
    Layer::visit(renderer, parentWorld);
    effects->end(renderer, getGlobalZOrder());
}

void RondaCPUScene::onKeyReleased(engine::KeyCode keyCode, engine::Event*) {
    if (keyCode == engine::KeyCode::Back) controller().onTableBackKey(ZMJNIHelper::isDesktop());
}
