/*
 * Runs interstitial and rewarded advertisements for the game on top of one ad service. initAdmob()
 * starts the service; each kind of ad is then created by its init function, loaded once its start
 * has completed, shown on request, and replaced by a new object after it is dismissed. Service
 * callbacks set atomic flags directly but hand work on ad objects to the main thread, where the ad
 * is checked to be still the current one. updateState() is meant to be called repeatedly: it
 * publishes whether a rewarded ad is ready and starts again after a failure.
 */
#include "table/AdmobHelper.h"

#include "base/FirebaseHelper.h"
#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/menu_item_image.h"
#include "engine/user_default.h"
#include "table/ZMFunctions.h"
#include "base/ZMRandom.h"

#include <mutex>

// Atomic because ad callbacks write these flags directly, without going through the main thread as
// the other work does.
std::atomic<bool> AdmobHelper::interstitialAdShown{false};
std::atomic<bool> AdmobHelper::rewardedVideoAdShown{false};
std::atomic<bool> AdmobHelper::rewardedVideoAdReady{false};

namespace {

constexpr const char* kConsentKey = "CONSENT_NPA";
constexpr const char* kNonPersonalised = "NON_PERSONALIZED";
constexpr const char* kAdMobAdapter = "com/google/ads/mediation/admob/AdMobAdapter";

// The ads are declared after the service, so they are also destroyed before it at program end, the
// same order shutdown() follows.
struct AdsState {
    sdk::ads::Settings settings;
    std::shared_ptr<sdk::ads::Presenter> presenter = sdk::ads::enginePresenter();
    std::unique_ptr<sdk::ads::Service> service;
    std::unique_ptr<sdk::ads::InterstitialAd> interstitialAd;
    std::unique_ptr<sdk::ads::RewardedAd> rewarded_video;
    std::vector<int> interstitialRequests;
    std::atomic<int> dismissals{0};
};

AdsState& ads() {
    static AdsState state;
    return state;
}

// A pending future is neither done nor failed by these two helpers, so callers test for it
// separately.
bool failedOrMissing(const sdk::Future<void>& future) {
    const sdk::FutureStatus status = future.status();
    return status == sdk::FutureStatus::Failed || status == sdk::FutureStatus::Invalid;
}

bool done(const sdk::Future<void>& future) { return future.status() == sdk::FutureStatus::Complete; }

// Work that touches the game or the remote values, handed from the service's thread.
void onMainThread(std::function<void()> work) {
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

// The service's pages: the game's own tips, in the player's language.
void addGamePages(sdk::ads::Settings& settings) {
    LanguageManager& texts = *LanguageManager::getInstance();
    // Pages supplied through setServiceSettings() win over the game's own. initAdmob() passes in a
    // copy, so pages filled here never reach the stored settings, and the next start reads the
    // strings again in the language then chosen.
    if (settings.pages.empty()) {
        settings.pages = {
            {"img/rules.png", texts.getStringForKey("ad_page_rules_title"), texts.getStringForKey("ad_page_rules_txt")},
            {"img/mn/compete.png", texts.getStringForKey("ad_page_compete_title"),
             texts.getStringForKey("ad_page_compete_txt")},
            {"img/mn/pl3.png", texts.getStringForKey("ad_page_players_title"),
             texts.getStringForKey("ad_page_players_txt")},
        };
    }
    settings.texts.font = "font/DKHobgoblin.otf";
    settings.texts.close = texts.getStringForKey("ad_page_close");
    settings.texts.countdown = texts.getStringForKey("ad_page_countdown");
    settings.texts.rewardEarned = texts.getStringForKey("ad_page_reward");
}

// Set once, at load, by the main menu.
void (*entryOpener)() = nullptr;

// The reward of a watched rewarded advertisement, on the main thread.
void grantReward() {
    ZMShared& shared = *ZMShared::getInstance();
    if (shared.rewardIsCoins || !shared.selectedEntry) {
        // With no entry to open, the watched advertisement still pays its coins.
        ZMFunctions::getInstance()->onRewardCoins(FirebaseHelper::getInstance()->getCoinsRewardMatch());
    } else {
        if (entryOpener) entryOpener();
    }
    // Coins are asked for one advertisement at a time: after this, the next reward opens the
    // selected entry unless the flag is set again.
    shared.rewardIsCoins = false;
}

class InterstFullScreenContentListener : public sdk::ads::FullScreenContentListener {
public:
    void OnAdDismissedFullScreenContent() override {
        // The dismissal is counted and the flag cleared at once, but the successor is created on
        // the main thread, because initInterstitial() destroys the very ad this callback belongs
        // to.
        ++ads().dismissals;
        AdmobHelper::interstitialAdShown = false;
        onMainThread([] { AdmobHelper::initInterstitial(); });
    }
};

class RewardFullScreenContentListener : public sdk::ads::FullScreenContentListener {
public:
    void OnAdDismissedFullScreenContent() override {
        // As with interstitials, the replacement waits for the main thread. The new ad has not
        // finished loading, so updateState() withdraws the offer until it has.
        AdmobHelper::rewardedVideoAdShown = false;
        onMainThread([] { AdmobHelper::initRewardedVideo(); });
    }
};

class AdenUserEarnedRewardListener : public sdk::ads::UserEarnedRewardListener {
public:
    // The reward is posted when it is earned and doesn't wait for the dismissal; grantReward()
    // needs the main thread because it touches game state.
    void OnUserEarnedReward(const sdk::ads::AdReward&) override { onMainThread(grantReward); }
};

}  // namespace

void AdmobHelper::setServiceSettings(sdk::ads::Settings settings, std::shared_ptr<sdk::ads::Presenter> presenter) {
    // Only stored here: a running service keeps what it was built with, and the next initAdmob()
    // picks up the new values.
    ads().settings = std::move(settings);
    ads().presenter = std::move(presenter);
}

void AdmobHelper::shutdown() {
    AdsState& state = ads();
    // Ads go first, while the service that created them still exists. The flags are cleared after
    // the thread has been joined, so no late handler can set them again.
    state.interstitialAd.reset();
    state.rewarded_video.reset();
    state.service.reset();  // joins the service's thread: no handler runs after this
    interstitialAdShown = false;
    rewardedVideoAdShown = false;
    rewardedVideoAdReady = false;
}

void AdmobHelper::initAdmob() {
    AdsState& state = ads();
    // Stopping any earlier service first makes a repeated call a clean restart. The dismissal
    // count starts over too, while the recorded interstitial requests are kept.
    shutdown();
    state.dismissals = 0;
    sdk::ads::Settings settings = state.settings;
    addGamePages(settings);
    state.service = std::make_unique<sdk::ads::Service>(std::move(settings), state.presenter);
    state.service->Initialize().onCompletion([](const sdk::Future<void>& started) {
        if (started.status() != sdk::FutureStatus::Complete) return;
        onMainThread([] {
            // The service is checked again because shutdown() may have run between the callback
            // and this queued step. Test devices are registered in debug mode only.
            if (!ZMJNIHelper::isDebugMode() || !ads().service) return;
            ads().service->SetRequestConfiguration({ZMShared::getInstance()->testDevices});
        });
    });
}

sdk::ads::AdRequest AdmobHelper::createAdRequest() {
    sdk::ads::AdRequest request;
    // Only the exact stored value adds the npa extra; a missing choice reads as "UNKNOWN" and
    // sends the request without it.
    if (engine::UserDefault::getInstance()->getStringForKey(kConsentKey, "UNKNOWN") == kNonPersonalised)
        request.addExtra(kAdMobAdapter, "npa", "1");
    return request;
}

// --- interstitials ---

void AdmobHelper::initInterstitial() {
    AdsState& state = ads();
    if (!state.service) return;
    // Assigning here destroys the previous ad, so any raw pointer to it held elsewhere is dead
    // from this point.
    state.interstitialAd = state.service->createInterstitialAd();
    sdk::ads::InterstitialAd* ad = state.interstitialAd.get();
    const sdk::Future<void> initialised = ad->Initialize(getAdParent());
    ad->SetFullScreenContentListener(std::make_shared<InterstFullScreenContentListener>());
    // An ad that is initialised already is loaded right away; otherwise the load is left to the
    // completion callback.
    if (done(initialised)) return loadInterstitial();
    initialised.onCompletion([ad](const sdk::Future<void>& result) {
        // A failed start is tried again by the next showInterstitial, not at once.
        if (result.status() != sdk::FutureStatus::Complete) {
            interstitialAdShown = false;
            return;
        }
        onMainThread([ad] {
            // The captured pointer is only compared, never followed: if the ad was replaced while
            // this step was queued, its result is dropped instead of loading through a dead
            // object.
            if (ads().interstitialAd.get() == ad) loadInterstitial();
        });
    });
}

void AdmobHelper::loadInterstitial() {
    sdk::ads::InterstitialAd* ad = ads().interstitialAd.get();
    // Loading needs a current ad whose start has completed; in any other state the call does
    // nothing.
    if (!ad || !done(ad->InitializeLastResult())) return;
    ad->LoadAd(FirebaseHelper::getInstance()->getInterstitialAdUnit(), createAdRequest());
}

void AdmobHelper::showInterstitial(int kind) {
    // Recorded ahead of every filter, so the list also holds requests that end up showing nothing.
    ads().interstitialRequests.push_back(kind);
    if (!SHOW_ADS || !SHOW_INTERSTITIAL_ADS) return;
    FirebaseHelper& remote = *FirebaseHelper::getInstance();
    if (kind == 2 && remote.isHideAdOnBack()) return;
    if (kind == 0 && remote.isHideAdOnBegin()) return;
    if (kind == 1) {
        const std::int64_t oneIn = remote.getAdRandToShow();
        // With oneIn at 3, about one request in three passes, when the draw's remainder is 0. A
        // value of 1 lets every request through, and so does 0 or less, where the test before &&
        // also prevents a division by zero.
        if (oneIn >= 1 && ZMRandom::cRand() % oneIn != 0) return;
    }
    sdk::ads::InterstitialAd* ad = ads().interstitialAd.get();
    if (!ad) return;
    // This call only starts a new ad and shows nothing; a later request can show it once it has
    // loaded.
    if (ad->InitializeLastResult().status() == sdk::FutureStatus::Failed) return initInterstitial();
    if (failedOrMissing(ad->LoadAdLastResult()) || interstitialAdShown) return;
    // A load still on its way has nothing to show yet.
    if (!done(ad->LoadAdLastResult())) return;
    const sdk::Future<void> shown = ad->Show();
    // An ad already used (its successor still on its way) shows nothing and blocks nothing.
    if (shown.status() == sdk::FutureStatus::Failed) return;
    interstitialAdShown = true;
    if (done(shown)) loadInterstitial();
}

void AdmobHelper::showInterstitialNative(int kind) {
    engine::log::info("ads: the desktop host has no interstitial of its own (kind {})", kind);
}

// --- rewarded advertisements ---

void AdmobHelper::initRewardedVideo() {
    AdsState& state = ads();
    if (!state.service) return;
    // After a failed start, this is where the service is tried again (updateState asks every 2 s).
    if (state.service->InitializeLastResult().status() == sdk::FutureStatus::Failed) state.service->Initialize();
    // The old ad is destroyed here, so the callbacks below carry the new pointer just to compare
    // it with the current ad before loading.
    state.rewarded_video = state.service->createRewardedAd();
    sdk::ads::RewardedAd* ad = state.rewarded_video.get();
    // The ad object is ready when the service has started; its own future says so once it is
    // itself settled, so the load that follows always finds it initialised.
    ad->Initialize(getAdParent()).onCompletion([ad](const sdk::Future<void>& started) {
        if (started.status() != sdk::FutureStatus::Complete) {
            rewardedVideoAdShown = false;
            rewardedVideoAdReady = false;
            return;
        }
        onMainThread([ad] {
            if (ads().rewarded_video.get() == ad) loadRewardedVideo();
        });
    });
}

void AdmobHelper::loadRewardedVideo() {
    if (!SHOW_ADS || !SHOW_REWARDED_ADS) return;
    sdk::ads::RewardedAd* ad = ads().rewarded_video.get();
    if (!ad || !done(ad->InitializeLastResult())) return;
    ad->LoadAd(FirebaseHelper::getInstance()->getRewardedVideoAdUnit(), createAdRequest());
    ad->SetFullScreenContentListener(std::make_shared<RewardFullScreenContentListener>());
}

void AdmobHelper::setEntryOpener(void (*open)()) { entryOpener = open; }

void AdmobHelper::showRewardedVideo() {
    if (!SHOW_ADS || !SHOW_REWARDED_ADS) return;
    // Withdrawn before the checks, so a second tap finds no offer. If the ad turns out not to have
    // been shown and is still loaded, the next updateState() sets the flag again.
    rewardedVideoAdReady = false;
    sdk::ads::RewardedAd* ad = ads().rewarded_video.get();
    // One advertisement at a time, and only one that has finished loading.
    if (!ad || !done(ad->LoadAdLastResult()) || rewardedVideoAdShown) return;
    if (ad->Show(std::make_shared<AdenUserEarnedRewardListener>()).status() == sdk::FutureStatus::Failed) return;
    // Set only when the show was not refused, since a refused ad would bring no dismissal to clear
    // the flag.
    rewardedVideoAdShown = true;
}

void AdmobHelper::updateState() {
    ZMFunctions& functions = *ZMFunctions::getInstance();
    sdk::ads::RewardedAd* ad = ads().rewarded_video.get();
    if (!ad) {
        rewardedVideoAdReady = false;
        functions.menuAdAnimate(false);
        return;
    }
    const sdk::Future<void> load = ad->LoadAdLastResult();
    const bool startFailed = ad->InitializeLastResult().status() == sdk::FutureStatus::Failed;
    // A failed load or a failed start ends in a new ad object, so while failures last, each later
    // call makes another attempt. The shown flag is cleared as well, or it would block the
    // replacement.
    if (load.status() == sdk::FutureStatus::Failed || startFailed) {
        rewardedVideoAdShown = false;
        rewardedVideoAdReady = false;
        functions.menuAdAnimate(false);
        initRewardedVideo();
        return;
    }
    // Nothing is offered before an advertisement has arrived.
    if (!done(load)) {
        rewardedVideoAdReady = false;
        return;
    }
    rewardedVideoAdReady = true;
    ZMShared& shared = *ZMShared::getInstance();
    // The cast gives null both for a missing button and for one of another type. An enabled button
    // is left alone; the animation is decided only for a disabled one.
    auto* button = dynamic_cast<engine::MenuItemImage*>(shared.watchAdButton);
    if (rewardedVideoAdShown || !button || button->isEnabled()) return;
    const std::int64_t watched = ZMSharedPrefs::getLong(ZMShared::WATCH_AD_TIME, 0);
    const std::int64_t period = FirebaseHelper::getInstance()->getTWatchAdTime();
    // The wait must be fully over: with a last watch at 1000 and a period of 500, a clock of 1500
    // still gives false and 1501 gives true. If no watch is stored, 0 stands in for its time.
    functions.menuAdAnimate(ZMJNIHelper::sysdatenow() > watched + period);
}

bool AdmobHelper::isInEEA() { return false; }

// Both kinds of ad are initialised with this null parent.
void* AdmobHelper::getAdParent() { return nullptr; }

void AdmobHelper::adViewBottom(int) {}

void AdmobHelper::initAd() {}

std::string AdmobHelper::getPlayersNames() { return FirebaseHelper::getInstance()->getCpuNames(); }

float AdmobHelper::getMusicVolume() { return static_cast<float>(FirebaseHelper::getInstance()->getMusicVolume()); }

bool AdmobHelper::isEnableBgMusic() { return FirebaseHelper::getInstance()->isEnableBgMusic(); }

// A reference to the live list, not a copy: later requests add to it and
// clearInterstitialRequests() empties it, so copy it to keep a snapshot.
const std::vector<int>& AdmobHelper::getInterstitialRequests() { return ads().interstitialRequests; }

void AdmobHelper::clearInterstitialRequests() { ads().interstitialRequests.clear(); }

// Counts interstitials only, from the last initAdmob().
int AdmobHelper::interstitialDismissals() { return ads().dismissals; }

// This pointer and the two below are borrowed: null after shutdown(), and no longer valid once the
// object is replaced, so fetch them anew instead of keeping them.
sdk::ads::Service* AdmobHelper::service() { return ads().service.get(); }

sdk::ads::InterstitialAd* AdmobHelper::interstitial() { return ads().interstitialAd.get(); }

sdk::ads::RewardedAd* AdmobHelper::rewarded() { return ads().rewarded_video.get(); }
