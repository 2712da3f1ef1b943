#pragma once
// Advertising. The desktop has no ad service yet: the start-up entry points only note in the
// log that they were asked. The getters serve the remote values the music and the computer
// names read.

#include <string>
#include <vector>

class AdmobHelper {
public:
    // --- start-up, in this order ---
    static void initAdmob();
    static void initInterstitial();
    static void initRewardedVideo();

    // The remote computer-name list ("CPUNames"), names separated by commas.
    static std::string getPlayersNames();
    // The remote background-music volume ("MusicVolume").
    static float getMusicVolume();
    // The remote background-music switch ("EnableBgMusic").
    static bool isEnableBgMusic();

    // Asks for an interstitial of `kind` (1 at a match result, 2 on leaving during a deal).
    // With no ad service the request is only recorded, oldest first.
    static void showInterstitial(int kind);
    static const std::vector<int>& getInterstitialRequests();
    static void clearInterstitialRequests();
};
