/*
 * Answers the game's advertising calls on a platform without an ad service: start-up calls only
 * log, while interstitial requests go into one process-wide list that can be read and cleared.
 * Remote names and music settings are fetched from the FirebaseHelper singleton on each call, so
 * nothing is cached here.
 */
#include "app/AdmobHelper.h"

#include "app/FirebaseHelper.h"
#include "engine/log.h"

void AdmobHelper::initAdmob() { engine::log::info("ads: no ad service on the desktop; initAdmob does nothing"); }

void AdmobHelper::initInterstitial() {
    engine::log::info("ads: no ad service on the desktop; initInterstitial does nothing");
}

void AdmobHelper::initRewardedVideo() {
    engine::log::info("ads: no ad service on the desktop; initRewardedVideo does nothing");
}

std::string AdmobHelper::getPlayersNames() { return FirebaseHelper::getInstance()->getCpuNames(); }

float AdmobHelper::getMusicVolume() { return static_cast<float>(FirebaseHelper::getInstance()->getMusicVolume()); }

bool AdmobHelper::isEnableBgMusic() { return FirebaseHelper::getInstance()->isEnableBgMusic(); }

namespace {
std::vector<int>& interstitialRequests() {
    static std::vector<int> requests;
    return requests;
}
}  // namespace

void AdmobHelper::showInterstitial(int kind) {
    interstitialRequests().push_back(kind);
    engine::log::info("ads: no ad service on the desktop; interstitial {} recorded", kind);
}

// Hands out the live list, so later requests and clears show through the reference.
const std::vector<int>& AdmobHelper::getInterstitialRequests() { return interstitialRequests(); }

void AdmobHelper::clearInterstitialRequests() { interstitialRequests().clear(); }
