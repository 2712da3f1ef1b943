#include "app/RondaUnattended.h"

#include "app/RondaPlayEntries.h"
#include "app/RondaResultFile.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/sprite.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/scroll_view.h"
#include "engine/user_default.h"
#include "host/identity.h"
#include "host/direct_transport.h"
#include "host/service_transport.h"
#include "host/settings.h"
#include "modes/RondaCPUCompeteScene.h"
#include "base/ZMCompetitionRecord.h"
#include "base/ZMCompetitionUtils.h"
#include "table/ZMResultDialog.h"
#include "base/ZMPlayerBean.h"
#include "base/ZMRandom.h"
#include "sdk/ad_pages.h"
#include "ui/ZMButton.h"
#include "base/ZMHomeMenu.h"
#include "ui/ZMSceneMenu.h"

#include <cstdio>

namespace {

// The owner of the scheduled watch for the menu (it belongs to no node).
const int kUnattendedTarget = 0;
constexpr const char* kChooseKey = "choose-entry";
// The signed-in player's picture as the sign-in stored it (Base64), and its absence.
constexpr const char* kPictureKey = "FPRFLPC";
constexpr const char* kNoPicture = "NULL";

ZMSceneMenu* shownMenu() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene || director->isInTransition()) return nullptr;
    return dynamic_cast<ZMSceneMenu*>(scene->getChildByTag(ZMSceneMenu::kLayerTag));
}

// A tap on the middle of `node`, as a person's.
void tap(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    const engine::Vec2 centre = node.convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(0, centre);
    events->dispatchTouchEnded(0, centre);
}

RondaCPUCompeteScene* shownBracket() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene || director->isInTransition()) return nullptr;
    return dynamic_cast<RondaCPUCompeteScene*>(scene->getChildByTag(RondaCPUCompeteScene::kLayerTag));
}

// Between two matches of a competition: an interstitial over the result is closed, then the
// result's back button leads to the bracket, as a person would do.
void leaveCompetitionMatchResult() {
    if (!ZMCompetitionUtils::getInstance()->isActive()) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || engine::Director::getInstance()->isInTransition()) return;
    if (engine::Node* page = scene->getChildByTag(sdk::ads::kAdPageTag)) {
        if (engine::Node* close = page->getChildByTag(sdk::ads::kAdCloseTag); close && close->isVisible()) tap(*close);
        return;
    }
    engine::Sprite* panel = ZMShared::getInstance()->dialogPanel;
    if (!panel || !panel->isVisible() || panel->getTag() != ZMResultDialog::kPanelTag ||
        panel->getNumberOfRunningActions() > 0)
        return;
    if (engine::Node* back = panel->getChildByTag(ZMResultDialog::kBackButtonTag)) tap(*back);
}

// A competition played unattended: each new bracket presses its play button by itself, and
// the record is written once the competition is over.
void scheduleUnattendedCompetition(const RondaOptions& options, bool ends, bool& failed) {
    if (!options.autoplay && options.resultFile.empty()) return;
    engine::Director::getInstance()->getScheduler()->scheduleEveryFrame(
        [autoplay = options.autoplay, path = options.resultFile, ends, &failed, written = false](float) mutable {
            if (autoplay) leaveCompetitionMatchResult();
            RondaCPUCompeteScene* bracket = shownBracket();
            if (!bracket) return;
            if (autoplay && !bracket->isAutoplay()) bracket->setAutoplay(true);
            if (path.empty() || written || !ZMCompetitionUtils::getInstance()->isCompetitionOver()) return;
            written = true;
            std::string error;
            if (!writeCompetitionRecord(ZMCompetitionUtils::getInstance()->getRecord(), path, error)) {
                std::fprintf(stderr, "ronda: cannot write %s: %s\n", path.c_str(), error.c_str());
                failed = true;
            }
            if (ends) engine::Director::getInstance()->end();
        },
        &kUnattendedTarget, "competition", false);
}

// The first-run sign-in offer of a new installation stands between the menu and the entry:
// turned down ("Later") as a person would, once it has slid in. True while it is showing.
bool turnDownSignInOffer(ZMSceneMenu& menu) {
    engine::Sprite* panel = menu.getPopupPanel();
    engine::Node* later = panel ? panel->getChildByTag(ZMSceneMenu::kStayAnonymousButtonTag) : nullptr;
    if (!later || !panel->isVisible()) return false;
    if (panel->getNumberOfRunningActions() == 0) tap(*later);
    return true;
}

// The index of the first entry button the row describes, -1 when none.
int entryIndex(const ZMSceneMenu& menu, const RondaPlayEntry& wanted) {
    const auto& buttons = menu.getEntryButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (const ZMHomeMenu* entry = buttons[i]->getZMHomeMenu(); entry && wanted.matches(*entry))
            return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string localPlayerPicture() {
    engine::UserDefault& store = *engine::UserDefault::getInstance();
    const bool signedIn = store.getStringForKey(ZMShared::FB_AUTH_OK, "false") == "true";
    const std::string picture = signedIn ? store.getStringForKey(kPictureKey, kNoPicture) : kNoPicture;
    return picture.empty() ? kNoPicture : picture;
}

bool installRondaTransport(const std::string& online, std::string& error) {
    if (online.empty()) return true;
    if (const auto service = host::parseOnlineServiceChoice(online)) {
        host::ServiceTransportOptions transport;
        transport.address = *service;
        // Asked on the transport's thread as a session starts.
        transport.localPlayer = [] {
            const ZMShared& s = *ZMShared::getInstance();
            return host::ServicePlayer{s.myPlayerId, s.myPlayerName, localPlayerPicture()};
        };
        host::installOnlineTransport(host::makeServiceTransport(std::move(transport)));
        host::Settings settings = host::settings();
        settings.onlineService = *service;
        host::setSettings(std::move(settings));
        return true;
    }
    const auto endpoint = host::parseDirectEndpoint(online);
    if (!endpoint) {
        error = "not an online endpoint: " + online;
        return false;
    }
    // Asked on the main thread as the online table starts its search.
    auto localPlayer = [] {
        const ZMShared& s = *ZMShared::getInstance();
        return host::LocalPlayer{s.myPlayerId, s.myPlayerName, localPlayerPicture()};
    };
    auto transport = host::DirectTransport::create(*endpoint, localPlayer, error);
    if (!transport) return false;
    host::installOnlineTransport(std::move(transport));
    return true;
}

void uninstallRondaTransport() {
    host::installOnlineTransport(nullptr);
    host::Settings settings = host::settings();
    settings.onlineService.reset();
    host::setSettings(std::move(settings));
}

void scheduleUnattendedPlay(const RondaOptions& options, bool ends, bool& failed) {
    ZMShared::getInstance()->autoplayLocalSeat = options.autoplay;
    if (options.seed) {
        ZMRandom::seedCRand(*options.seed);
        // Each shuffle seeds itself from the clock: one that moves on at each reading keeps
        // the run repeatable without giving every shuffle the same order.
        ZMRandom::setClock([tick = std::int64_t{*options.seed} * 7919]() mutable { return tick += 104729; });
        host::seedNameDraws(*options.seed);
    }
    // The balance before the match: the one the menu shows before an entry is chosen.
    static std::int64_t coinsBefore = 0;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    const RondaPlayEntry* wanted = findRondaPlayEntry(options.play);
    scheduler->scheduleEveryFrame(
        [wanted](float) mutable {
            ZMSceneMenu* menu = shownMenu();
            if (!menu) return;
            coinsBefore = ZMSceneMenu::storedBalance();
            if (!wanted || turnDownSignInOffer(*menu)) return;
            const int index = entryIndex(*menu, *wanted);
            if (index < 0) {
                std::fprintf(stderr, "ronda: the game list has no %s entry\n", std::string(wanted->name).c_str());
                wanted = nullptr;
                return;
            }
            // The list pages to the entry first; the tap comes once the entry takes touches.
            if (menu->getCurrentEntry() != index) return menu->selectEntry(index);
            ZMButton* button = menu->getEntryButtons()[index];
            if (!button->isTouchEnabled() || !menu->getGameList()->isTouchEnabled()) return;
            menu->touchMenuGamesEvent(button);
            wanted = nullptr;
        },
        &kUnattendedTarget, kChooseKey, false);

    scheduleUnattendedCompetition(options, ends, failed);
    if (options.resultFile.empty()) {
        ZMResultDialog::setResultObserver(nullptr);
        return;
    }
    ZMResultDialog::setResultObserver([path = options.resultFile, ends, &failed](const std::string& key) {
        // A competition's matches make one record, written when it is over.
        if (ZMCompetitionUtils::getInstance()->isActive()) return;
        RondaMatchResult result;
        result.key = key;
        for (const ZMPlayerBean* seat : ZMShared::getInstance()->players) result.scores.push_back(seat->getScore());
        result.coinsBefore = coinsBefore;
        result.coinsAfter = ZMSceneMenu::storedBalance();
        std::string error;
        if (!writeRondaResultFile(path, result, error)) {
            std::fprintf(stderr, "ronda: cannot write %s: %s\n", path.c_str(), error.c_str());
            failed = true;
        }
        if (ends) engine::Director::getInstance()->end();
    });
}
