#pragma once
// Every tunable value of the game: coin amounts, timer lengths, ad settings, feature
// switches, the game list and the computer names. The values come from the remote
// configuration service, over defaults registered at start so that the game works with no
// network; they are copied into plain fields once (ZMFBVarFetch) and served by typed getters,
// several of which fall back to the ZMShared constants when a value is missing or zero.
//
// Main thread only, except ZMFBFetch, which takes the lock around the kept fetch result.

#include "sdk/future.h"
#include "sdk/remote_config.h"
#include "base/ZMHomeMenu.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FirebaseHelper {
public:
    static FirebaseHelper* getInstance();

    // How ZMFBInitialize() makes the service. On the desktop the program gives the
    // configuration document that stands for the server, active from the start as if an
    // earlier launch had activated it. By default there is none: the registered defaults hold.
    static void setServiceOptions(sdk::RemoteConfig::Options options);

    // The registered defaults, in the order they are registered.
    static const sdk::RemoteConfig::Defaults& registeredDefaults();

    // A holder with empty fields; the game uses getInstance(), tests build their own.
    FirebaseHelper() = default;
    FirebaseHelper(const FirebaseHelper&) = delete;
    FirebaseHelper& operator=(const FirebaseHelper&) = delete;

    // Creates the service with the options set above.
    void ZMFBInitialize();
    void initializeService(sdk::RemoteConfig::Options options);
    // Registers the defaults, reads every value now and starts a fetch (expiry 0).
    void ZMFBInitRemoteConfig();
    // Copies every value from the service into the fields and rebuilds the game list.
    void ZMFBVarFetch();
    // When the fetch started at launch has completed: activates what it fetched and reads
    // the values again. Does nothing while it is pending, after it failed, or once done.
    void ZMFBFetch();
    // Releases the service; the fields keep their values.
    void ZMFBTerminate();

    // --- integers, falling back to the ZMShared constants (the fallback is kept) ---
    // The remote value when above 0.
    std::int64_t getCoinsStart();
    // The remote value when not 0 (a negative one included).
    std::int64_t getCoinsRewardMatch();
    std::int64_t getCoinsDailyBonus();
    std::int64_t getTClockTime();       // seconds
    std::int64_t getTPlayerWaitTime();  // seconds
    std::int64_t getTFreeCoinsTime();   // ms
    std::int64_t getTSpinTime();        // ms
    std::int64_t getTWatchAdTime();     // ms
    // What the host pays once for a sign-in; not registered, so 0 (no reward) unless the
    // configuration document sets it.
    std::int64_t getCoinsSignInReward() const { return coinsSignInReward_; }

    // --- switches ---
    bool isFacebookConnect() const { return facebookConnect_; }
    bool canWatchAdIfNotEnough() const { return watchAdIfNotEnough_; }
    bool isCartaDesignEnabled() const { return cartaDesignEnabled_; }
    bool isBgDesignEnabled() const { return bgDesignEnabled_; }

    // --- advertising ---
    // The network's public test unit in a debug build; else the remote id, or the built-in
    // one when that is empty.
    std::string getInterstitialAdUnit();
    std::string getRewardedVideoAdUnit();
    std::string getBannerAdUnit();
    // "huawei" or "admob": the remote name when set, else decided by the host's key.
    std::string getAdsNetwork();
    const std::string& getAdmobAppId() const { return admobAppId_; }
    bool isHideAdOnBack() const { return hideAdOnBack_; }
    bool isHideAdOnBegin() const { return hideAdOnBegin_; }
    std::int64_t getAdRandToShow() const { return adRandToShow_; }
    bool modeDebug() const;

    // --- what other helpers serve ---
    const std::string& getPrivacyLink() const { return privacyLink_; }
    const std::string& getCpuNames() const { return cpuNames_; }
    double getMusicVolume() const { return musicVolume_; }
    bool isEnableBgMusic() const { return enableBgMusic_; }

    // The game list, in document order. The entries are shared; an entry stays valid for the
    // whole run even after a refresh has replaced the list, because the menu and the current
    // match keep pointers to it.
    std::vector<ZMHomeMenu*> getListMenus() const { return listMenus_; }
    // Always the anonymous avatar, whatever the name.
    std::string getPlayerAvatar(const std::string& name) const;
    // The parsed computer-name document (name -> 1..6); no screen reads it.
    const rapidjson::Document& getCpuNamesDocument() const { return cpuNamesDocument_; }

private:
    void rebuildListMenus();

    std::unique_ptr<sdk::RemoteConfig> remoteConfig_;
    std::mutex fetchMutex_;
    sdk::Future<void> pendingFetch_;

    rapidjson::Document cpuNamesDocument_;
    std::string adsNetwork_, privacyLink_, cpuNames_, admobAppId_;
    std::string bannerAdUnit_, interstitialAdUnit_, rewardedAdUnit_;
    std::string cpuNamesJson_, listMenusJson_;

    std::vector<ZMHomeMenu*> listMenus_;
    std::vector<std::unique_ptr<ZMHomeMenu>> allEntries_;  // every entry ever built

    std::int64_t adRandToShow_ = 0, coinsRewardMatch_ = 0, coinsDailyBonus_ = 0, coinsStart_ = 0;
    std::int64_t coinsSignInReward_ = 0;
    std::int64_t tClockTime_ = 0, tPlayerWaitTime_ = 0, tFreeCoinsTime_ = 0, tWatchAdTime_ = 0, tSpinTime_ = 0;

    bool facebookConnect_ = false, cartaDesignEnabled_ = false, bgDesignEnabled_ = false;
    bool watchAdIfNotEnough_ = false, enableBgMusic_ = false, hideAdOnBegin_ = false, hideAdOnBack_ = false;
    double musicVolume_ = 0;
};
