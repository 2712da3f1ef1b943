#include "sim/MatchSimulator.h"

#include "table/AdmobHelper.h"
#include "app/AppDelegate.h"
#include "base/FirebaseHelper.h"
#include "base/ResourceSet.h"
#include "base/ZMBaseCatalogues.h"
#include "base/ZMBaseSQ.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/user_default.h"
#include "host/settings.h"
#include "sdk/ad_pages.h"
#include "sdk/remote_config.h"
#include "modes/RondaCPUScene.h"
#include "table/ZMResultDialog.h"
#include "base/ZMCardBean.h"
#include "base/ZMPlayerBean.h"
#include "base/ZMRandom.h"
#include "sim/LocalSeatPlay.h"
#include "ui/ZMButton.h"
#include "base/ZMHomeMenu.h"
#include "ui/ZMSceneMenu.h"

#include <fmt/core.h>

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace ronda::sim {
namespace {

// The whole launch, first-run copy included, takes a few seconds of game time.
constexpr double kLaunchLimit = 30;
constexpr double kTransitionLimit = 5;
// Taps on a card that plays nothing, in a row, before the match counts as stuck.
constexpr int kMaxRefusedTaps = 3;

engine::Node* mainLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(RondaCPUScene::kLayerTag) : nullptr;
}
ZMSceneMenu* runningMenu() { return dynamic_cast<ZMSceneMenu*>(mainLayer()); }
RondaCPUScene* runningTable() { return dynamic_cast<RondaCPUScene*>(mainLayer()); }
bool inTransition() { return engine::Director::getInstance()->isInTransition(); }
bool resultShown() { return !ZMResultDialog::shownKey().empty(); }

engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

engine::Vec2 screenPoint(const ZMCardBean& card) {
    const engine::Node* sprite = card.getAnimatedSprite();
    return sprite->getParent()->convertToWorldSpace(sprite->getPosition());
}

// The game list's computer-table entry for `seats`, as the remote configuration gives it.
ZMHomeMenu* computerEntry(int seats) {
    for (ZMHomeMenu* entry : FirebaseHelper::getInstance()->getListMenus())
        if (!entry->isOnline() && !entry->isCompete() && entry->getNPlayers() == seats) return entry;
    return nullptr;
}

// A fresh directory in memory, or empty when there is no /dev/shm.
std::string memoryDirectory() {
    char name[] = "/dev/shm/ronda-sim-XXXXXX";
    return mkdtemp(name) ? std::string(name) : std::string();
}

void removeDirectory(std::string& directory) {
    if (directory.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    directory.clear();
}

std::int64_t balance() { return ZMSharedPrefs::getLong(ZMShared::ON_COINS, 0); }

// Sends the playthrough to the tally and to the caller's observer.
class LogFanOut : public ZMPlaythrough::Observer {
public:
    LogFanOut(PlaythroughTally& tally, ZMPlaythrough::Observer* extra) : tally_(tally), extra_(extra) {}
    void onPlaythroughLine(std::string_view line) override {
        tally_.onPlaythroughLine(line);
        if (extra_) extra_->onPlaythroughLine(line);
    }

private:
    PlaythroughTally& tally_;
    ZMPlaythrough::Observer* extra_;
};

}  // namespace

std::uint32_t MatchSimulator::matchSeed(std::uint32_t runSeed, std::uint64_t index) {
    // SplitMix64 of the pair: neighbouring runs and matches get unrelated seeds.
    std::uint64_t z = (std::uint64_t{runSeed} << 32) + index + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

void MatchSimulator::fixRandomSources(std::uint32_t seed) {
    ZMRandom::seedCRand(seed);
    // Each shuffle and slot choice seeds itself from the clock; a clock that moves on at each
    // reading keeps the match repeatable without giving every draw the same seed.
    ZMRandom::setClock([tick = std::int64_t{seed} * 7919]() mutable { return tick += 104729; });
    ZMRandom::setDeviceSeed([seed] { return seed; });
}

MatchSimulator::MatchSimulator(const SimulatorOptions& options) : options_(options) { launch(); }

MatchSimulator::~MatchSimulator() {
    ZMPlaythrough::install(nullptr);
    ZMSceneMenu::setListSource({});
    FirebaseHelper::setServiceOptions({});
    ZMRandom::setClock({});
    ZMRandom::setDeviceSeed({});
    host::setSettings({});
    harness_.reset();
    removeDirectory(dataDirectory_);
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setPackagePath("");
}

void MatchSimulator::launch() {
    harness_.reset();
    removeDirectory(dataDirectory_);
    dataDirectory_ = memoryDirectory();
    harness_ = std::make_unique<engine::Harness>(
        engine::Harness::Options{.frameSize = options_.frameSize, .writableDirectory = dataDirectory_});
    engine::FileUtils::getInstance()->setPackagePath(options_.packageDirectory);
    // The simulator plays matches: the first-run sign-in offer counts as made already.
    engine::UserDefault::getInstance()->setStringForKey("FPRFLFIRST", "true");
    sdk::RemoteConfig::Options service;
    service.document = options_.configDocument;
    service.activateDocumentAtStart = !options_.configDocument.empty();
    FirebaseHelper::setServiceOptions(service);
    host::setSettings({.connected = false});
    AdmobHelper::clearInterstitialRequests();
    engine::AudioEngine::getInstance()->clearRecordedRequests();
    ZMResultDialog::forget();
    ZMShared::getInstance()->selectedEntry = nullptr;
    fixRandomSources(1);
    // The first-run copy runs by itself once per process; each launch has a fresh data
    // directory, so it is run again here for the resource set the frame height chooses, its
    // catalogue refilled (a copy empties it).
    const std::string_view set = ronda::app::resourceSetForFrameHeight(options_.frameSize.height).name;
    ZMShared::getInstance()->resourceSet = std::string(set);
    if (set == "res2048") ZMBaseRes2048::getInstance()->initInstance();
    else if (set == "res1024") ZMBaseRes1024::getInstance()->initInstance();
    else ZMBaseRes480::getInstance()->initInstance();
    ZMBaseSQ::getInstance()->initInstance();
    // The menu lists the computer table for the seats alone, so it is the selected entry.
    ZMSceneMenu::setListSource([seats = options_.seats] {
        ZMHomeMenu* entry = computerEntry(seats);
        return entry ? std::vector<ZMHomeMenu*>{entry} : std::vector<ZMHomeMenu*>{};
    });
    AppDelegate app;
    if (!app.applicationDidFinishLaunching()) return;
    // The first-run copy runs on a host thread; while nothing is due the launch runs frames
    // of 1/60 s, so the copy's completion reaches the main-thread queue.
    const auto menuShows = [] { return runningMenu() != nullptr && !inTransition(); };
    while (!menuShows() && harness_->now() < kLaunchLimit)
        if (!harness_->advanceUntil(menuShows, kLaunchLimit - harness_->now(), 0)) harness_->advance(1.0 / 60);
    launched_ = menuShows();
    if (launched_) harness_->advance(1);  // the list settles on its selected entry
}

std::string MatchSimulator::openTable(const MatchOptions& options) {
    if (!launched_) launch();
    ZMSceneMenu* menu = runningMenu();
    if (!launched_ || !menu) return "the game did not reach its main menu";
    const ZMHomeMenu* entry = computerEntry(options_.seats);
    if (!entry || menu->getEntryButtons().size() != 1)
        return fmt::format("the game list has no computer table for {} seats", options_.seats);
    // Coins run out over many lost matches; the balance is topped up to the fee.
    if (!entry->isFree() && balance() < entry->getMizCoins())
        ZMSharedPrefs::storeLong(ZMShared::ON_COINS, entry->getMizCoins());
    fixRandomSources(options.seed);
    ZMResultDialog::forget();
    // The silent audio records every request; over thousands of matches that record grows.
    engine::AudioEngine::getInstance()->clearRecordedRequests();
    harness_->tap(centreOf(*menu->getEntryButtons().front()));
    if (!harness_->advanceUntil([] { return runningTable() != nullptr && !inTransition(); }, kTransitionLimit,
                                options.step))
        return "the table did not open";
    return {};
}

bool MatchSimulator::openTableAtLocalTurn(const MatchOptions& options, int localPlays) {
    MatchReport report;
    report.why = openTable(options);
    if (report.why.empty()) playOn(options, report, localPlays);
    launched_ = false;  // the match is left unfinished: the next one starts from a fresh launch
    return report.why.empty() && localSeatMayMove();
}

MatchReport MatchSimulator::play(const MatchOptions& options) {
    MatchReport report;
    report.coinsBefore = balance();
    PlaythroughTally tally;
    LogFanOut log(tally, options.log);
    ZMPlaythrough::install(&log);
    const double start = harness_->now();
    report.why = openTable(options);
    if (report.why.empty()) playOn(options, report, -1);
    report.stuck = !report.why.empty();
    report.gameSeconds = harness_->now() - start;
    ZMPlaythrough::install(nullptr);
    report.points = tally.points();
    report.plays = tally.plays();
    report.deals = tally.deals();
    report.outcomes = tally.outcomes();
    if (!report.stuck) {
        report.resultKey = ZMResultDialog::shownKey();
        for (const ZMPlayerBean* seat : ZMShared::getInstance()->players) report.scores.push_back(seat->getScore());
        report.coinsAfter = balance();
        if (!backToMenu()) {
            report.stuck = true;
            report.why = "the result dialog did not lead back to the menu";
        }
    }
    if (report.stuck) {
        report.why += fmt::format(" (seed {}, {} seats, at {:.1f} s of game time)", options.seed, options_.seats,
                                  report.gameSeconds);
        launched_ = false;  // the next match starts from a fresh launch
    }
    return report;
}

void MatchSimulator::playOn(const MatchOptions& options, MatchReport& report, int localPlays) {
    const double deadline = harness_->now() + options.timeLimit;
    const auto remaining = [&] { return deadline - harness_->now(); };
    int refusedTaps = 0, played = 0;
    while (!resultShown()) {
        if (remaining() <= 0 ||
            !harness_->advanceUntil([] { return resultShown() || localSeatMayMove(); }, remaining(), options.step)) {
            report.why = "no result within the time limit";
            return;
        }
        if (resultShown() || played == localPlays) return;
        ZMCardBean* card = localSeatChoice();
        if (!card) {
            // The rule passes in this answer window: let it run out.
            harness_->advanceUntil([] { return resultShown() || !localSeatMayMove(); }, remaining(), options.step);
            continue;
        }
        const std::size_t handBefore = ZMShared::getInstance()->players[0]->getCards().size();
        harness_->tap(screenPoint(*card));
        harness_->advance(0);
        if (ZMShared::getInstance()->players[0]->getCards().size() < handBefore) {
            refusedTaps = 0;
            ++played;
        } else if (++refusedTaps > kMaxRefusedTaps) {
            report.why = fmt::format("the local seat's tap on {} played nothing", ZMPlaythrough::cardText(card));
            return;
        }
    }
}

bool MatchSimulator::backToMenu() {
    harness_->advance(1);  // the dialog slides in
    // An interstitial shown over the result takes every touch until it is closed.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (engine::Node* page = scene ? scene->getChildByTag(sdk::ads::kAdPageTag) : nullptr) {
        if (engine::Node* close = page->getChildByTag(sdk::ads::kAdCloseTag)) {
            harness_->tap(centreOf(*close));
            harness_->advance(0.5);
        }
    }
    engine::Sprite* panel = ZMShared::getInstance()->dialogPanel.get();
    engine::Node* back = panel ? panel->getChildByTag(ZMResultDialog::kBackButtonTag) : nullptr;
    if (!back) return false;
    harness_->tap(centreOf(*back));
    const bool home = harness_->advanceUntil([] { return runningMenu() != nullptr && !inTransition(); },
                                             kTransitionLimit, 0);
    ZMResultDialog::forget();
    return home;
}

}  // namespace ronda::sim
