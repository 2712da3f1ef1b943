/*
 * Builds the main menu layer, keeps it fitted to the window and opens what the player picks.
 * init() lays out the layers, the two parked panels and the game list from one measured size, then
 * starts the periodic check; when the frame's shape no longer matches that size, the whole menu is
 * replaced rather than laid out again. A choice passes from launchEntry() through dispatchLaunch()
 * to a replacement launcher or to openTable(), which pushes a scene over the menu. ZMShared
 * carries the pointer to the current menu and the `launching` flag, which is set before a table is
 * pushed.
 */
#include "ui/ZMSceneMenu.h"

#include "table/AdmobHelper.h"
#include "base/FirebaseHelper.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMLog.h"
#include "base/ZMShared.h"
#include "engine/director.h"
#include "engine/event_listener_keyboard.h"
#include "engine/event_listener_mouse.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/scroll_view.h"
#include "engine/transition.h"
#include "modes/SplashLoadingScene.h"
#include "host/online.h"
#include "modes/RondaCPUScene.h"
#include "modes/RondaOnlineScene.h"
#include "base/ZMCompetitionUtils.h"
#include "table/ZMFunctions.h"
#include "ui/ZMButton.h"
#include "base/ZMHomeMenu.h"
#include "ui/ZMMenuDialogFrame.h"
#include "ui/ZMSceneRules.h"
#include "ui/ZMSettingsDialog.h"

#include <cmath>

namespace {

constexpr float kMenuCheckSeconds = 2.0f;
constexpr float kFadeSeconds = 0.5f;
const engine::Color4B kBackgroundGrey{239, 239, 239, 255};

// The function-local static is built on first use, so a setter may run during another file's
// static initialisation without finding the object unbuilt. An empty function tests false, and
// that is how callers recognise the default. launcher() and adStateUpdate() work the same way.
ZMSceneMenu::ListSource& listSource() {
    static ZMSceneMenu::ListSource source;
    return source;
}

ZMSceneMenu::Launcher& launcher() {
    static ZMSceneMenu::Launcher launch;
    return launch;
}

std::function<void()>& adStateUpdate() {
    static std::function<void()> update;
    return update;
}

void pushWithFade(engine::Scene* scene) {
    engine::Director::getInstance()->pushScene(engine::TransitionFade::create(kFadeSeconds, scene));
}

// A watched advertisement that pays for the selected entry opens it through the menu's own
// launch path, from the start of the program on.
const bool entryOpenerSet = (AdmobHelper::setEntryOpener(&ZMSceneMenu::launchSelectedEntry), true);

}  // namespace

void ZMSceneMenu::setListSource(ListSource source) { listSource() = std::move(source); }

void ZMSceneMenu::setAdStateUpdate(std::function<void()> update) { adStateUpdate() = std::move(update); }

void ZMSceneMenu::setLauncher(Launcher launch) { launcher() = std::move(launch); }

engine::Scene* ZMSceneMenu::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be made, the scene comes back without a child under kLayerTag, so
    // whoever looks the menu up by that tag has to accept null, as rebuild() does.
    if (ZMSceneMenu* layer = engine::createInitialized<ZMSceneMenu>()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

ZMSceneMenu::~ZMSceneMenu() {
    // The observer's callback holds a plain `this`, so it must not outlive the menu.
    engine::Director::getInstance()->removeFrameSizeObserver(frameSizeObserver_);
    // The shared record must not keep pointing into a menu that is gone.
    ZMShared& shared = *ZMShared::getInstance();
    // During a rebuild the new menu registers itself in init() while the old one still exists.
    // Without this test the old menu's destructor would wipe the pointers that now belong to its
    // successor.
    if (shared.menuLayer == this) {
        shared.menuLayer = nullptr;
        shared.menuAvatar = nullptr;
        shared.coinsLabel = nullptr;
        shared.coinsBar = nullptr;
        shared.coinIcon = nullptr;
        shared.watchAdButton = nullptr;
    }
}

bool ZMSceneMenu::init() {
    ZMShared& shared = *ZMShared::getInstance();
    shared.init();
    if (!Layer::init()) return false;

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    frameSizeObserver_ = engine::Director::getInstance()->addFrameSizeObserver([this] { followFrameShape(); });
    auto* wheel = engine::EventListenerMouse::create();
    wheel->onMouseScroll = [this](float notches, engine::Vec2, engine::Event*) { onMouseScroll(notches); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, this);

    listEventsEnabled_ = true;
    // The whole layout is computed from this size, and followFrameShape() later compares the frame
    // with it to decide whether the menu still fits.
    visibleSize_ = engine::Director::getInstance()->getVisibleSize();
    const float w = visibleSize_.width, h = visibleSize_.height;

    addChild(engine::LayerColor::create(kBackgroundGrey), -9);
    if (engine::Sprite* background = engine::Sprite::create("cmn/carpet/bgPlay.png")) {
        background->setAnchorPoint({0, 0});
        background->setPosition(0, 0);
        const engine::Size size = background->getContentSize();
        // Width and height are scaled separately, so the picture fills the screen at the cost of
        // its proportions: 960 x 640 on a 1280 x 720 screen gets 1.33 and 1.125. The test keeps an
        // empty picture from dividing by zero.
        if (size.width > 0 && size.height > 0) background->setScale(w / size.width, h / size.height);
        addChild(background, -8);
    }
    contentLayer_ = engine::Layer::create();
    addChild(contentLayer_, -5, kContentLayerTag);
    addChild(engine::Layer::create(), -4, kSpareLayerTag);
    dialogLayer_ = engine::Layer::create();
    addChild(dialogLayer_, -3, kDialogLayerTag);

    effectManager_ = engine::EffectManager::create(engine::Director::getInstance()->getFrameSize());

    // Needs dialogLayer_ and visibleSize_, both set above. The panels must exist before a dialog
    // can open, because isDialogOpen() reads both without a null test.
    popupPanel_ = makeParkedPanel("img/Popup-Lite.png");
    settingsPanel_ = makeParkedPanel("img/wood-2.png");

    shared.menuLayer = this;
    shared.visibleWidth = w;
    shared.visibleHeight = h;

    gameList_ = engine::ui::ScrollView::create();
    gameList_->setDirection(engine::ui::ScrollView::Direction::Horizontal);
    gameList_->setTouchEnabled(true);
    gameList_->setAnchorPoint({0.5f, 0.5f});
    gameList_->setPosition(w * 0.5f, h * 0.5f);
    gameList_->setContentSize(visibleSize_);
    gameList_->getInnerContainer()->setPosition(0, 0);
    gameList_->setInertiaScrollEnabled(true);
    gameList_->setSwallowTouches(false);
    gameList_->setScrollBarEnabled(false);
    gameList_->setBounceEnabled(true);
    gameList_->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::TouchEventType type) { Scroll_Event(sender, type); });
    contentLayer_->addChild(gameList_);

    menugame();
    // The first-run sign-in offer.
    if (FirebaseHelper::getInstance()->isFacebookConnect()) nLoginFB(false);
    freecoins();

    schedule([this](float dt) { updateMenu(dt); }, kMenuCheckSeconds, "updateMenu");
    return true;
}

engine::Sprite* ZMSceneMenu::makeParkedPanel(const char* image) {
    engine::Sprite* panel = engine::Sprite::create(image);
    // Keeps the two panel pointers non-null, which the dialog checks rely on.
    if (!panel) panel = engine::Sprite::create();  // a missing image leaves an empty panel
    panel->setPosition(parkedPosition(panel));
    panel->setVisible(false);
    dialogLayer_->addChild(panel, 1);
    return panel;
}

engine::Vec2 ZMSceneMenu::parkedPosition(const engine::Sprite* panel) const {
    // A panel 400 high on a screen 1280 wide waits at (640, -800). One of zero height parks at the
    // bottom edge itself, where only its visibility flag hides it.
    return {visibleSize_.width * 0.5f, -2 * panel->getContentSize().height};
}

void ZMSceneMenu::visit(engine::Renderer& renderer, const engine::AffineTransform& parentWorld) {
    if (!effectManager_) {
        Layer::visit(renderer, parentWorld);
        return;
    }
    // begin() and end() bracket the drawing of the whole layer and take the same z order, so they
    // have to stay paired around Layer::visit().
    effectManager_->begin(renderer, getGlobalZOrder());
    Layer::visit(renderer, parentWorld);
    effectManager_->end(renderer, getGlobalZOrder());
}

void ZMSceneMenu::menugame() {
    buildTopBar();
    buildSettingsButton();
    buildGameList();
    buildBottomMenu();
}

std::vector<ZMHomeMenu*> ZMSceneMenu::listEntries() {
    // The first call fetches the stored function, the second pair of parentheses runs it.
    if (listSource()) return listSource()();
    return FirebaseHelper::getInstance()->getListMenus();
}

bool ZMSceneMenu::isDialogOpen() const {
    return settingsPanel_->isVisible() || popupPanel_->isVisible() ||
           contentLayer_->getChildByTag(kSpinOverlayTag) != nullptr;
}

// The return value tells onKeyReleased() whether the key is used up. For the spin wheel it is true
// although nothing closes, so on the desktop Escape cannot end the game while the wheel is
// showing.
bool ZMSceneMenu::dismissOpenDialog() {
    if (settingsPanel_->isVisible()) {
        settings::closeDialog(settingsPanel_);
        return true;
    }
    if (popupPanel_->isVisible()) {
        if (dialogDismiss_) {
            dialogDismiss_();
        } else {
            ZMMenuDialogFrame::close(*this);
        }
        return true;
    }
    return contentLayer_->getChildByTag(kSpinOverlayTag) != nullptr;
}

void ZMSceneMenu::setListTouchEnabled(bool enabled) {
    gameList_->setTouchEnabled(enabled);
    // The list may have no selected button, for instance when it is empty.
    if (ZMButton* button = currentButton()) button->setTouchEnabled(enabled);
}

void ZMSceneMenu::buildSettingsButton() {
    ZMButton* button = ZMButton::create("img/settings.png", "img/settings.png", "");
    if (!button) return;
    const engine::Size size = button->getContentSize();
    button->setPosition(visibleSize_.width - size.width * 0.5f - 5, visibleSize_.height - size.height * 0.5f - 5);
    button->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::TouchEventType type) { touchSettingsGamesEvent(sender, type); });
    contentLayer_->addChild(button, 1, kSettingsButtonTag);
}

void ZMSceneMenu::touchSettingsGamesEvent(engine::Ref*, engine::ui::TouchEventType type) {
    // The dialog test keeps the settings from opening on top of another dialog or the spin wheel.
    if (type == engine::ui::TouchEventType::Ended && !isDialogOpen()) openSettings();
}

void ZMSceneMenu::rebuildWithSettingsOpen() { rebuild(true); }

void ZMSceneMenu::rebuild(bool settingsOpen) {
    engine::Director* director = engine::Director::getInstance();
    // Comes before createScene(), because the new menu measures the visible size while it is being
    // built.
    director->releaseLayout();
    engine::Scene* scene = createScene();
    director->replaceScene(scene);
    if (auto* menu = dynamic_cast<ZMSceneMenu*>(scene->getChildByTag(kLayerTag)); menu && settingsOpen)
        menu->openSettings();
}

void ZMSceneMenu::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // followFrameShape() ignores changes that arrive while another scene covers the menu or a
    // transition runs, so the comparison is repeated here once the menu has come on show.
    followFrameShape();
}

void ZMSceneMenu::followFrameShape() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size shaped = director->getFrameShapedSize();
    // Half a unit of tolerance absorbs rounding: 1280.3 against 1280 still fits, 1440 does not.
    const bool fits = std::abs(shaped.width - visibleSize_.width) < 0.5f &&
                      std::abs(shaped.height - visibleSize_.height) < 0.5f;
    if (fits || rebuildPosted_) return;
    // Only the menu on show builds itself again; one under a table waits until it shows.
    const engine::Scene* scene = director->getRunningScene();
    if (!scene || scene->getChildByTag(kLayerTag) != this || director->isInTransition()) return;
    // Several size changes may arrive before the queue runs; the flag lets only the first post a
    // rebuild.
    rebuildPosted_ = true;
    const bool settingsOpen = settingsPanel_->isVisible();
    // The rebuild replaces the running scene, so it is queued rather than done inside the callback
    // that noticed the change. The RefPtr keeps this menu alive until the task has run, even if
    // its scene has been dropped by then.
    director->getScheduler()->getMainThreadQueue().post([self = engine::RefPtr<ZMSceneMenu>(this), director,
                                                         settingsOpen] {
        // Cleared whether or not the rebuild goes ahead, so that a refused one can be posted again
        // later.
        self->rebuildPosted_ = false;
        // A table chosen meanwhile goes first; this menu builds itself again once it shows.
        const engine::Scene* running = director->getRunningScene();
        const bool shows = running && running->getChildByTag(kLayerTag) == self.get();
        // The conditions are checked anew because they may have changed while the task waited.
        // `launching` covers a table that has been chosen and is about to be pushed over this
        // menu.
        if (shows && !director->isInTransition() && !ZMShared::getInstance()->launching) rebuild(settingsOpen);
    });
}

void ZMSceneMenu::openSettings() { ZMFunctions::getInstance()->onOpenSettingsDialog(settingsPanel_); }

void ZMSceneMenu::openRules() {
    pushWithFade(ZMSceneRules::createScene());
}

void ZMSceneMenu::onKeyReleased(engine::KeyCode keyCode, engine::Event*) {
    if (keyCode != engine::KeyCode::Back) return;
    // On the desktop Escape closes a dialog first; only the bare menu ends the game.
    if (ZMJNIHelper::isDesktop() && dismissOpenDialog()) return;
    FirebaseHelper::getInstance()->ZMFBTerminate();
    engine::Director::getInstance()->end();
}

void ZMSceneMenu::updateMenu(float) {
    // Without a connection this round is skipped; the timer simply tries again two seconds later.
    if (!ZMJNIHelper::isConnected()) return;
    if (adStateUpdate()) {
        adStateUpdate()();
    } else {
        AdmobHelper::updateState();
    }
}

ZMLaunchTarget ZMSceneMenu::launchTargetOf(const ZMHomeMenu& entry) {
    // Tested first, so an entry that is both a competition and online counts as a competition.
    if (entry.isCompete()) return ZMLaunchTarget::Competition;
    return entry.isOnline() ? ZMLaunchTarget::OnlineTable : ZMLaunchTarget::ComputerTable;
}

// `entry` must not be null, as it is dereferenced at once. The request is recorded before it is
// dispatched, so the record also holds launches that openTable() then turns down.
void ZMSceneMenu::launchEntry(ZMHomeMenu* entry) {
    const LaunchRequest request{entry, launchTargetOf(*entry)};
    launchRequests_.push_back(request);
    ZMLog::wlog("menu: launch requested", static_cast<int>(request.target));
    dispatchLaunch(request);
}

void ZMSceneMenu::dispatchLaunch(const LaunchRequest& request) {
    // A launcher that is set replaces openTable() completely, including the transport check and
    // the setting of `launching`.
    if (launcher()) {
        launcher()(request);
    } else {
        openTable(request);
    }
}

void ZMSceneMenu::openTable(const LaunchRequest& request) {
    if (request.target == ZMLaunchTarget::Competition) {
        openCompetition();
        return;
    }
    // Checked before `launching` is set: no table opens on this path, so nothing would clear the
    // flag and later launches would stay blocked. The function is static, hence the menu for the
    // notice comes from the shared record, and with no menu there the request ends silently.
    if (request.target == ZMLaunchTarget::OnlineTable && !host::onlineTransportInstalled()) {
        if (auto* menu = dynamic_cast<ZMSceneMenu*>(ZMShared::getInstance()->menuLayer)) menu->onlineNotSetUpDialog();
        return;
    }
    ZMShared::getInstance()->launching = true;
    pushWithFade(request.target == ZMLaunchTarget::OnlineTable ? RondaOnlineScene::createScene()
                                                               : RondaCPUScene::createScene());
}

void ZMSceneMenu::openCompetition() {
    // A fresh bracket: the loading screen leads to it.
    ZMCompetitionUtils::getInstance()->init();
    // Set here as well, because openTable() returns before reaching its own assignment when the
    // target is a competition.
    ZMShared::getInstance()->launching = true;
    pushWithFade(SplashLoadingScene::createScene());
}
