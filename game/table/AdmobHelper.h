#pragma once
// Advertising: interstitials at match results (and, when the remote switch allows it, on
// leaving a table during a deal), and rewarded advertisements that pay coins or open the
// chosen game-list entry. The ads service (sdk/ads.h) completes its futures and calls the
// listeners on its own thread; the handlers there only change the flags, and everything that
// touches the game (the reward, new ad objects and their loads) is handed to the main thread.
//
// The ad objects are main-thread state; the three flags may be read and written anywhere.

#include "sdk/ads.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class AdmobHelper {
public:
    static constexpr bool SHOW_ADS = true;
    static constexpr bool SHOW_INTERSTITIAL_ADS = true;
    static constexpr bool SHOW_REWARDED_ADS = true;

    // An interstitial is on screen and not yet dismissed.
    static std::atomic<bool> interstitialAdShown;
    // A rewarded advertisement is on screen and not yet dismissed.
    static std::atomic<bool> rewardedVideoAdShown;
    // A rewarded advertisement is loaded and can be shown (kept by updateState).
    static std::atomic<bool> rewardedVideoAdReady;

    // How initAdmob makes the service: its settings (pages left empty get the game's localised
    // tips) and what draws the pages. Takes effect at the next initAdmob.
    static void setServiceSettings(sdk::ads::Settings settings,
                                   std::shared_ptr<sdk::ads::Presenter> presenter = sdk::ads::enginePresenter());
    // Releases the ads and the service and clears the flags (program end, tests).
    static void shutdown();

    // --- start-up, in this order ---
    static void initAdmob();
    static void initInterstitial();
    static void initRewardedVideo();

    static void loadInterstitial();
    // `kind`: 1 at a match result, 2 on leaving during a deal, 0 at the beginning.
    static void showInterstitial(int kind);
    // Asks the host for an interstitial of its own; the desktop host has none.
    static void showInterstitialNative(int kind);
    static void loadRewardedVideo();
    static void showRewardedVideo();
    // What a watched rewarded advertisement that pays for the selected game-list entry runs to
    // open it: the main menu sets its own launch path at load, so that the ads need no
    // knowledge of the menu. Without it only coin rewards are paid.
    static void setEntryOpener(void (*open)());
    // Keeps rewardedVideoAdReady and the menu's watch-ad item up to date; the menu calls it
    // every 2 s while online. Starts the rewarded ad over after a failed load.
    static void updateState();

    // A request carrying the player's consent choice.
    static sdk::ads::AdRequest createAdRequest();
    static bool isInEEA();
    static void* getAdParent();
    static void adViewBottom(int position);
    static void initAd();

    // The remote computer-name list ("CPUNames"), names separated by commas.
    static std::string getPlayersNames();
    // The remote background-music volume ("MusicVolume").
    static float getMusicVolume();
    // The remote background-music switch ("EnableBgMusic").
    static bool isEnableBgMusic();

    // --- what tests and tools look at ---
    // The interstitial kinds asked for, oldest first, whether or not one showed.
    static const std::vector<int>& getInterstitialRequests();
    static void clearInterstitialRequests();
    // Interstitials dismissed since initAdmob.
    static int interstitialDismissals();
    static sdk::ads::Service* service();
    static sdk::ads::InterstitialAd* interstitial();
    static sdk::ads::RewardedAd* rewarded();
};
