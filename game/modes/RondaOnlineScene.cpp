/*
 * Runs a two-player table from three inputs: the opponent being seated, the numbered messages of
 * the peer, and the frame updates. step_ guards the opening exchange: initGamePlay leaves Seating,
 * newGame has the dealer await a start and the other side await the stock, and startGame ends at
 * Dealt. Opening messages that do not fit the step are dropped. Cards and passes are queued in
 * pending_ on arrival, and update plays them once the table is ready. Seats, stock and roundOver
 * live in ZMShared, where the controller works with them too.
 */
#include "modes/ZMLocalName.h"
#include "modes/RondaOnlineScene.h"

#include "base/GAHelper.h"
#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMLog.h"
#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/event_listener_keyboard.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "host/online.h"
#include "modes/RondaCPUScene.h"
#include "modes/ZMAutoPlay.h"
#include "table/ZMDialogPanel.h"
#include "modes/ZMSaveNotice.h"
#include "table/ZMSoundEffects.h"
#include "table/ZMFunctions.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMCardBean.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMTableView.h"
#include "table/ZMTouchListener.h"
#include "table/ZMTurnClock.h"
#include "rules/decisions/deal_order.h"

namespace {

// The rootNode layers a new table clears: the tea tray, table cards, the hands' layers and the rain.
constexpr int kClearedLayers[] = {1, 3, 5, 6, 10, 7};
constexpr int kConnectionPanelTag = 1;
constexpr int kAbandonButtonTag = 5015;
constexpr float kEntranceStep = 0.1f;
constexpr float kFirstGameDelay = 2.5f;
// Tied to the core's own dealing delay: a shorter value would announce the hands before they are
// dealt.
constexpr float kDealDelay = 0.5f;
constexpr float kSearchCycle = 1.1f;
constexpr int kSearchAvatars = 6;
constexpr const char* kAnonymousAvatar = "img/av/avatar-anonym.png";

// These numbers travel between the two programs, so both sides must use the same ones. A pass uses
// ZMFunctions::kAnswerPassMessage instead; it shares the switch in onChatReceivedType, so it has
// to differ from the values here.
enum Message {
    kStart = 0,
    kLostOnTime = 2,
    kCardPlayed = 3,
    kStockAsked = 4,
    kDealt = 5,
    kLeft = 15,
    kStock = 17,
    kTimedOutPlay = 18,
};

ZMShared& shared() { return *ZMShared::getInstance(); }
ZMFunctions& controller() { return *ZMFunctions::getInstance(); }

void clearLayer(int tag) {
    if (engine::Node* layer = shared().rootLayer(tag)) layer->removeAllChildrenWithCleanup(true);
}

// Returns void, so a handler can log and leave in a single return statement.
void ignore(const char* what, int type) { ZMLog::wlog(std::string("online: ignored ") + what, type); }

// An avatar of the connection screen: anchored at `anchor`, as wide as a third of the panel.
engine::Sprite* panelAvatar(engine::Texture* texture, engine::Vec2 anchor, float panelWidth) {
    engine::Sprite* avatar = ronda::widgets::spriteOrBlank(kAnonymousAvatar);
    if (texture) avatar->setTexture(texture);
    avatar->setAnchorPoint(anchor);
    // On a panel 300 wide, a picture 200 wide gets the scale 300 / 3 / 200 = 0.5. A blank sprite
    // of zero width keeps its scale, which avoids dividing by zero.
    if (const float width = avatar->getContentSize().width; width > 0) avatar->setScale(panelWidth / 3 / width);
    return avatar;
}

// A player's name under their avatar, no wider than it.
void addNameUnder(engine::Sprite* panel, const engine::Sprite* avatar, const std::string& name, float centreX) {
    engine::Label* label = ronda::widgets::gameLabel(name, 10);
    label->setTextColor(engine::Color4B::WHITE);
    label->setAnchorPoint({0.5f, 1});
    // The content size ignores the node's scale, so the size on screen has to be multiplied out.
    const float shownWidth = avatar->getContentSize().width * avatar->getScaleX();
    const float shownHeight = avatar->getContentSize().height * avatar->getScaleY();
    // Both avatars on the panel are anchored at their top edge, so subtracting the shown height
    // gives the bottom edge; the name hangs 2 units below it.
    label->setPosition(centreX, avatar->getPositionY() - shownHeight - 2);
    // A name 125 wide under an avatar shown 100 wide is scaled to 0.8; a shorter name keeps its
    // size.
    if (const float width = label->getContentSize().width; width > shownWidth && width > 0)
        label->setScale(shownWidth / width);
    panel->addChild(label);
}

}  // namespace

engine::Scene* RondaOnlineScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->setName("RondaOnlineScene");
    // Set before the layer is created, because init already starts the search. If init fails, the
    // scene comes back without a table layer.
    shared().currentScene = scene;
    if (RondaOnlineScene* layer = engine::createInitialized<RondaOnlineScene>()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

RondaOnlineScene::~RondaOnlineScene() {
    // Leaves the pointer alone when another table has already registered itself.
    if (shared().tableLayer == this) shared().tableLayer = nullptr;
}

bool RondaOnlineScene::init() {
    ZMShared& s = shared();
    s.init();
    if (!Layer::init()) return false;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    GAHelper::trackScreenView("CPU Screen");
    GAHelper::trackEvent("CPU Screen", "CPU-Create", "Init");

    if (engine::Node* root = s.rootNode.get()) {
        // Keeps the root alive between leaving its old parent and joining this layer. The removal
        // skips cleanup, so actions and schedules in the tree survive the move.
        const engine::RefPtr<engine::Node> keep(root);
        if (root->getParent()) root->removeFromParentAndCleanup(false);
        addChild(root);
    }
    for (int tag : kClearedLayers) clearLayer(tag);
    controller().cleanTagEffects();

    s.tableLayer = this;
    // Scheduled under a name, because updateMoments cancels itself by that name once an opponent
    // is seated.
    schedule([this](float dt) { updateMoments(dt); }, 1.0f, "updateMoments");
    scheduleUpdate();
    ZMSoundEffects::playDispatch();

    s.launching = false;
    s.onlineMode = true;
    // Stays false until initGamePlay seats the opponent. Until then incoming messages are ignored
    // and updateMoments keeps polling.
    s.onlinePlaying = false;
    s.playerCount = 1;
    // Forgets the last opponent before the search starts: initGamePlay and isDealer read these
    // fields as belonging to the new one.
    s.opponentName.clear();
    s.opponentId.clear();
    s.firstPlayerId.clear();
    s.opponentPhoto.clear();
    s.opponentAvatar = nullptr;
    // playPendingMoves takes a callback set here as an open answer window, so one left from an
    // earlier match would let a pass close a window that does not exist.
    ZMFunctions::remoteAnswerWindowClose = nullptr;
    resetTable();

    initConxScreen();
    controller().loadCartas();
    // As at a computer table; while the connection screen shows, its abandon button is the way out.
    controller().addLeaveButton(this);
    // Comes last, so that an opponent found at once meets a finished connection screen and cleared
    // shared fields.
    ZMJNIHelper::initQuickGame();
    return true;
}

// Runs in init, newGame and startGame. It hides the shared dialog panel, so in init it must come
// before initConxScreen, and in newGame it is what takes the connection screen away. step_,
// pending_ and the stock are left as they are.
void RondaOnlineScene::resetTable() {
    ZMShared& s = shared();
    if (s.announcementBoard) s.announcementBoard->setVisible(false);
    if (s.dialogPanel) {
        s.dialogPanel->setVisible(false);
        s.dialogPanel->stopAllActions();
    }
    s.lastPlayedCard = nullptr;
    s.roundOver = false;
    s.tableCards.clear();
}

void RondaOnlineScene::initConxScreen() {
    ZMShared& s = shared();
    engine::Sprite* panel = s.dialogPanel.get();
    if (!panel) return;
    ZMDialogPanel::park(panel);
    panel->setScale(1);
    // The panel is shared with other dialogs, so whatever the last one put on it has to go before
    // the new content is added.
    panel->removeAllChildrenWithCleanup(true);
    panel->setTag(kConnectionPanelTag);
    // startGame passes a deal order to the core when this list is not empty, so an order from an
    // earlier match must not remain.
    s.dealOrder.clear();
    backYesButton();
    ZMDialogPanel::slideIn(panel, kEntranceStep);
    waitingScreen();
}

// Needs the dialog panel to exist; initConxScreen checks that before it calls here.
void RondaOnlineScene::backYesButton() {
    engine::Sprite* panel = shared().dialogPanel.get();
    auto abandon = ZMDialogPanel::captionButton("abandon", kAbandonButtonTag);
    const engine::Vec2 at{panel->getContentSize().width * 0.5f, 0};
    abandon.button->setPosition(at);
    abandon.caption->setPosition(at);
    panel->addChild(abandon.button);
    panel->addChild(abandon.caption);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    engine::Sprite* button = abandon.button;
    // The tag check means that giving the button another tag switches it off. The listener is
    // registered against the button itself, whose pointer the callback holds.
    listener->onTouchBegan = [button](engine::Touch* touch, engine::Event*) {
        return button->getTag() == kAbandonButtonTag && ZMTouchListener::touchInside(touch, button);
    };
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {
        const engine::Sprite* dialog = shared().dialogPanel.get();
        // The panel may be hidden between press and release, for example when newGame starts the
        // first game; the release then does nothing.
        if (!dialog || !dialog->isVisible()) return;
        ZMJNIHelper::gameAction(0, 0, 0);
        controller().backMenu();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
}

void RondaOnlineScene::waitingScreen() {
    ZMShared& s = shared();
    engine::Sprite* panel = s.dialogPanel.get();
    const engine::Size size = panel->getContentSize();
    // Without a picture of one's own, panelAvatar keeps the anonymous one.
    engine::Texture* mine = s.myAvatarSprite ? s.myAvatarSprite->getTexture() : nullptr;
    engine::Sprite* me = panelAvatar(mine, {0, 1}, size.width);
    me->setPosition(10, size.height - 30);
    panel->addChild(me);
    // On a panel 300 wide the avatar is shown 100 wide, from x 10 to 110, and its name is centred
    // at 60.
    const engine::Size shown{me->getContentSize().width * me->getScaleX(), me->getContentSize().height * me->getScaleY()};
    addNameUnder(panel, me, s.myPlayerName, me->getPositionX() + shown.width * 0.5f);

    engine::Label* versus = ronda::widgets::gameLabel("VS", 30);
    versus->enableOutline(engine::Color4B::WHITE, 1);
    versus->setTextColor({0, 179, 0, 255});
    versus->setPosition(size.width * 0.5f, size.height - 30 - shown.height * 0.5f);
    panel->addChild(versus);

    // The searching animation: the avatars scroll past a window of one avatar's size.
    auto* stencil = engine::DrawNode::create();
    stencil->drawSolidRect({0, 0}, {shown.width, shown.height}, engine::Color4B::WHITE);
    auto* window = engine::ClippingNode::create(stencil);
    window->setContentSize(shown);
    window->setAnchorPoint({1, 1});
    window->setPosition(size.width - 10, size.height - 30);
    // The tag lets initGamePlay find the window and hide it when the opponent's picture takes its
    // place.
    panel->addChild(window, 1, kSearchingTag);

    auto* strip = engine::Node::create();
    const engine::Vec2 start{-shown.width * 0.5f, -shown.height * 0.5f};
    strip->setPosition(start);
    // The bound is inclusive: picture 0 is the anonymous one and 1 to 6 are the numbered ones,
    // stacked upwards one avatar height apart.
    for (int i = 0; i <= kSearchAvatars; ++i) {
        const std::string file = i == 0 ? kAnonymousAvatar : "img/av/avatar-" + std::to_string(i) + ".png";
        engine::Sprite* avatar = ronda::widgets::spriteOrBlank(file);
        avatar->setScale(me->getScaleX());
        avatar->setPosition(shown.width * 0.5f, shown.height * 0.5f + shown.height * static_cast<float>(i));
        strip->addChild(avatar);
    }
    window->addChild(strip);
    // A cycle lowers the strip by six avatar heights, which brings picture 6 to where picture 0
    // began. Place then puts the strip back in one step and the cycle repeats.
    strip->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(kSearchCycle, {start.x, start.y - kSearchAvatars * shown.height}),
        engine::Place::create(start))));

    // Shown while the search cannot reach the other side; it keeps trying meanwhile.
    engine::Label* unreachable =
        ronda::widgets::gameLabel(LanguageManager::getInstance()->getStringForKey("online_unreachable"), 10);
    unreachable->setTextColor(engine::Color4B::WHITE);
    unreachable->setAlignment(engine::TextHAlignment::Center);
    // Centres the notice in the space below the avatars: with a panel 300 high and avatars shown
    // 100 high, y is (300 - 30 - 100) / 2 = 85.
    unreachable->setPosition(size.width * 0.5f, (size.height - 30 - shown.height) * 0.5f);
    // Starts hidden; updateMoments finds it by its tag and switches it once a second.
    unreachable->setVisible(false);
    panel->addChild(unreachable, 2, kUnreachableTag);
}

// Expects opponentName, opponentId and opponentPhoto to be filled in already, since the seats and
// the connection screen are drawn from them.
void RondaOnlineScene::initGamePlay() {
    ZMShared& s = shared();
    if (s.onlinePlaying || step_ != DealStep::Seating) return;  // one opponent per table
    engine::Sprite* avatar = nullptr;
    // The text "NULL" counts as no photo, just like an empty one. A photo that yields no texture
    // also ends at the anonymous picture.
    if (!s.opponentPhoto.empty() && s.opponentPhoto != "NULL") {
        // The cache key carries the opponent's id, so that one opponent's cached picture is not
        // shown for another.
        const std::string key = "opponent:" + s.opponentId;
        if (engine::Texture* picture = engine::TextureCache::getInstance()->addImageFromBase64(s.opponentPhoto, key))
            avatar = engine::Sprite::createWithTexture(picture);
    }
    if (!avatar) avatar = ronda::widgets::spriteOrBlank(kAnonymousAvatar);
    s.opponentAvatar = avatar;

    // Seated as an online game, so that the seats show the opponent's picture and the
    // time-out dots.
    s.onlinePlaying = true;
    controller().initPlayers();
    ZMLocalName::show(s);
    for (ZMPlayerBean* seat : s.players) {
        // The local seat is recognised by myPlayerId. The other seat must receive the opponent's
        // id here, because startGame uses the ids to tell Local from Remote.
        if (seat->getPid() == s.myPlayerId) continue;
        seat->setPname(s.opponentName);
        seat->setPid(s.opponentId);
        if (engine::Label* name = seat->getPlname()) {
            name->setString(s.opponentName);
            name->setVisible(true);
        }
    }

    if (engine::Sprite* panel = s.dialogPanel.get()) {
        const engine::Size size = panel->getContentSize();
        // Reuses just the texture: the panel gets a sprite of its own, as the one in
        // opponentAvatar may be placed elsewhere.
        engine::Sprite* shownAvatar = panelAvatar(avatar->getTexture(), {1, 1}, size.width);
        shownAvatar->setPosition(size.width - 10, size.height - 30);
        panel->addChild(shownAvatar);
        // The avatar is anchored at its right edge, so its centre lies half its width to the left:
        // on a panel 300 wide, 290 - 50 = 240.
        const float shownWidth = shownAvatar->getContentSize().width * shownAvatar->getScaleX();
        addNameUnder(panel, shownAvatar, s.opponentName, shownAvatar->getPositionX() - shownWidth * 0.5f);
        if (engine::Node* searching = panel->getChildByTag(kSearchingTag)) searching->setVisible(false);
    }
    // Called on seating rather than in newGame as at the computer table, so a search given up
    // early does not reach it.
    controller().onLoseCoins();
    // Holds on both sides for now; newGame later moves the dealer on to AwaitingStart.
    step_ = DealStep::AwaitingStock;
}

void RondaOnlineScene::updateMoments(float) {
    engine::Sprite* panel = shared().dialogPanel.get();
    engine::Node* unreachable = panel ? panel->getChildByTag(kUnreachableTag) : nullptr;
    if (unreachable) unreachable->setVisible(!shared().onlinePlaying && host::onlineSearchUnreachable());
    if (!shared().onlinePlaying) return;
    // Stops the polling so that the first game is launched once. With a check each second, it
    // begins roughly 2.5 to 3.5 s after the seating.
    unschedule("updateMoments");
    ronda::view::runAfter(this, kFirstGameDelay, [this] { prepareGame(); });
}

void RondaOnlineScene::prepareGame() { newGame(); }

// Both sides must hold the same firstPlayerId; if they differed, both or neither might take the
// deal.
bool RondaOnlineScene::isDealer() const { return shared().firstPlayerId == shared().myPlayerId; }

void RondaOnlineScene::newGame() {
    ZMShared& s = shared();
    resetTable();
    if (isDealer()) {
        controller().reloadCards(s.deck);
        s.dealerIndex = 0;
        step_ = DealStep::AwaitingStart;
        // The peer may have asked for the stock before this shuffle. That request is answered now;
        // otherwise the stock goes out when kStockAsked arrives.
        if (s.stockRequested) {
            controller().sendAllCards();
            s.stockRequested = false;
        }
    } else {
        // Seat indices are local, with one's own seat at 0, so the dealer is 0 on the dealing side
        // and 1 on the other.
        s.dealerIndex = 1;
        step_ = DealStep::AwaitingStock;
        ZMJNIHelper::broadcast(kStockAsked, "");
    }
    const int seats = static_cast<int>(s.players.size());
    // The seat after the dealer begins. With two seats, dealer 0 gives 1 and dealer 1 gives (1 +
    // 1) % 2 = 0, so both tables name the same person: the one who did not deal.
    s.currentIndex = seats > 0 ? (s.dealerIndex + 1) % seats : 0;
}

void RondaOnlineScene::startGame(bool) {
    ZMShared& s = shared();
    step_ = DealStep::Dealt;
    // Rearms the check in onChatReceivedType, which accepts one kDealt message per deal.
    turnClockStarted_ = false;
    resetTable();
    clearLayer(3);
    clearLayer(5);

    // Both tables play the same match on the core: the dealer's stock, the deal order, and the
    // seats' turns; only the slots each side chooses are its own.
    ronda::rules::MatchSetup setup;
    setup.seats.clear();
    for (const ZMPlayerBean* seat : s.players)
        setup.seats.push_back(seat->getPid() == s.myPlayerId ? ronda::rules::SeatKind::Local
                                                             : ronda::rules::SeatKind::Remote);
    setup.online = true;
    // Emptied first, so that the limit is set by secondsAtTable alone.
    setup.turnSeconds.reset();
    if (const std::optional<int> limit = ZMTurnClock::secondsAtTable(true)) setup.turnSeconds = static_cast<float>(*limit);
    if (!s.dealOrder.empty()) {
        std::vector<std::string> seatIds;
        // The two sides number the seats differently, so the deal order is matched through player
        // ids, listed here in this side's seat order.
        for (const ZMPlayerBean* seat : s.players) seatIds.push_back(seat->getPid());
        setup.dealOrder = ronda::rules::dealSequence(seatIds, s.dealOrder);
    }
    setup.dealer = s.dealerIndex;
    // Card order matters: both sides have to pass the same sequence, or their hands would differ
    // from the first deal on.
    for (const ZMCardBean* card : s.stock) setup.stock.push_back(ronda::view::cardOf(*card));
    controller().startCoreMatch(setup);
    // The seat to play first shows as the one to move while the hands are dealt.
    if (!s.players.empty()) s.players[s.currentIndex]->setMayMove(true);
    controller().dealerCardsVerso();
    // The core deals 0.5 s after its start, just before this.
    ronda::view::runAfter(this, kDealDelay, [this] { startDispatchingCards(); });
}

void RondaOnlineScene::startDispatchingCards() {
    ZMShared& s = shared();
    // Both sides schedule this call, but only the dealer announces the deal; the other side starts
    // its clock when the message arrives.
    if (!isDealer() || s.stock.empty()) return;
    ZMJNIHelper::broadcast(kDealt, "");
    // The dealer's table shows the first seat's clock too; it only runs for show here.
    controller().activatePlayer();
}

void RondaOnlineScene::onChatReceivedType(int type, const std::string& payload) {
    ZMShared& s = shared();
    s.stockRequested = false;
    if (!s.onlinePlaying) return ignore("a message before the opponent was seated", type);
    switch (type) {
        case kStart:
            if (!isDealer() || step_ != DealStep::AwaitingStart) return ignore("a start out of place", type);
            startGame(false);
            return;
        case kLostOnTime:
            // Once the match has a result, a late message must not open a second result dialog.
            if (s.roundOver) return;
            s.roundOver = true;
            controller().disablePlayers();
            controller().winningDialog("slYouWin");
            return;
        case kCardPlayed:
        case kTimedOutPlay: {
            const auto move = ronda::online::parseMove(payload);
            // The count has to suit the message type: a touched card carries 0 and a timed-out one
            // 1 to 5. A kCardPlayed with count 2 is dropped, and so is a kTimedOutPlay with count
            // 0.
            const bool countFits = move && (type == kCardPlayed ? move->count == 0 : move->count >= 1 && move->count <= 5);
            if (!countFits) return ignore("a move that does not parse", type);
            queueMove({false, *move});
            return;
        }
        case ZMFunctions::kAnswerPassMessage:
            // Queued like a card instead of acted on at once, so that passes and cards are handled
            // in the order they arrived.
            queueMove({true, {}});
            return;
        case kStockAsked:
            // Asked before this side's shuffle too: the stock then goes right after it.
            if (!isDealer() || step_ == DealStep::Dealt) return ignore("a stock request out of place", type);
            if (s.stock.empty()) s.stockRequested = true;
            else controller().sendAllCards();
            return;
        case kDealt:
            // Valid once per deal, on the side that did not deal and after its own startGame. A
            // repeat would call activatePlayer again in the middle of a turn.
            if (isDealer() || step_ != DealStep::Dealt || turnClockStarted_ || s.roundOver)
                return ignore("a second turn clock", type);
            turnClockStarted_ = true;
            controller().activatePlayer();
            return;
        case kLeft:
            if (s.roundOver) return;
            endAsLeft();
            return;
        case kStock:
            onStockReceived(payload);
            return;
        default:
            return ignore("a message of unknown type", type);
    }
}

void RondaOnlineScene::onStockReceived(const std::string& payload) {
    if (isDealer() || step_ != DealStep::AwaitingStock || shared().roundOver)
        return ignore("a stock out of place", kStock);
    // startGame builds the core's match from the stock, so the pack must load first. A pack that
    // fails to load leaves nothing to play with, and the match ends as if the peer had left.
    if (!controller().onlineReloadCards(payload)) {
        ignore("a stock that is not the whole pack", kStock);
        endAsLeft();
        return;
    }
    // The transport never hands a message back to its sender: this side starts its own deal
    // right after telling the dealer to start.
    ZMJNIHelper::broadcast(kStart, "");
    startGame(false);
}

void RondaOnlineScene::endAsLeft() {
    ZMShared& s = shared();
    controller().onPlayerLeft();
    s.roundOver = true;
    controller().disablePlayers();
    // Moves still waiting belong to a match that is over; queueMove refuses further ones because
    // roundOver is set.
    pending_.clear();
    // Deferred through the scheduler, so the handler that got here returns before the dialog
    // opens. The callback captures nothing and does not depend on this layer still being alive.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [] { ZMFunctions::getInstance()->winningDialog("slYouWin"); });
}

void RondaOnlineScene::queueMove(PendingMove move) {
    if (shared().roundOver) return ignore("a move after the result", kCardPlayed);
    // With eight moves waiting, a ninth is dropped; those already held keep their order.
    if (pending_.size() >= kMaxPendingMoves) return ignore("a move beyond the pending ones", kCardPlayed);
    pending_.push_back(move);
}

void RondaOnlineScene::playPendingMoves() {
    // Plays from the front until the queue is empty or its first move has to wait. A waiting move
    // holds back those behind it: with a card and then a pass queued, a card that is not yet
    // playable keeps both for the next frame.
    while (!pending_.empty()) {
        // Checked on every turn of the loop, because the move just played may have ended the
        // match.
        if (shared().roundOver) {
            pending_.clear();
            return;
        }
        const PendingMove next = pending_.front();
        if (next.pass) {
            if (!ZMFunctions::remoteAnswerWindowClose) {
                // Its window has not opened here yet; but while the remote seat is to play a
                // card, a pass is no move at all.
                if (!controller().remoteSeatToMove()) return;
                ignore("a pass with no answer window open", ZMFunctions::kAnswerPassMessage);
            } else {
                controller().closeRemoteAnswerWindow();
            }
            pending_.pop_front();
            continue;
        }
        const ZMFunctions::RemoteMove made = controller().playopponent(next.move.card.suit, next.move.card.rank);
        // The move stays at the front and is tried again on the next frame.
        if (made == ZMFunctions::RemoteMove::NotYet) return;
        pending_.pop_front();
        if (made == ZMFunctions::RemoteMove::Refused) {
            ignore("a card the remote seat cannot play", kCardPlayed);
            continue;
        }
        // A touched card has count 0 and leaves the dots alone; a timed-out one with count 3
        // passes 3 on.
        if (next.move.count > 0) controller().opponentDots(next.move.count);
    }
}

void RondaOnlineScene::update(float dt) {
    // Remote moves go first, so the automatic player and the effects work from the table as the
    // peer's latest playable move leaves it.
    playPendingMoves();
    ZMAutoPlay::playLocalSeatIfDue(this);
    controller().updateSchedule(dt);
    ZMSaveNotice::follow(this, engine::UserDefault::getInstance()->hasUnsavedChanges());
}

void RondaOnlineScene::onKeyReleased(engine::KeyCode keyCode, engine::Event*) {
    if (keyCode == engine::KeyCode::Back) controller().onTableBackKey(ZMJNIHelper::isDesktop());
}
