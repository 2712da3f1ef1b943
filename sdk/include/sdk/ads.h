#pragma once
// The desktop ads service, shaped like a mobile ads SDK so that a device build can put a real
// one in its place: the service is initialised once, then interstitial and rewarded ads are
// initialised, loaded by unit id with a request, and shown. Every operation answers with a
// Future that completes on the service's worker thread, and the listeners are called there
// too; nothing here runs game code on the main thread.
//
// What it shows: full-screen pages that the application supplies (its own tips, already
// localised), drawn over the running scene by a Presenter. A rewarded page counts down and
// earns its reward only when the countdown runs out; closing it earlier earns nothing. Nothing
// goes to the network and nothing is tracked; the consent extra of each request and the test
// devices are written to the log.
//
// Fill rate, load delay and failures are settings, so that tests and the desktop
// configuration can choose them.

#include "sdk/future.h"
#include "sdk/worker_thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace sdk::ads {

// Request extras by adapter class name, as mediation adapters read them.
struct AdRequest {
    std::map<std::string, std::map<std::string, std::string>> extras;
    void addExtra(const std::string& adapterClass, const std::string& key, const std::string& value) {
        extras[adapterClass][key] = value;
    }
};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

struct AdReward {
    std::string type;
    std::int64_t amount = 0;
};

// One full-screen page: an image from the application's assets, a title and a text.
struct AdPage {
    std::string image;
    std::string title;
    std::string text;
};

// The words and font of the page's frame, in the application's language. In `countdown`,
// "{}" stands for the seconds left.
struct PageTexts {
    std::string font;
    std::string close = "Close";
    std::string countdown = "Reward in {} s";
    std::string rewardEarned = "Reward earned";
};

struct Settings {
    // The chance that a load finds an ad, from 0 to 1.
    double fillRate = 1.0;
    // How long a load takes (real time, on the worker thread).
    std::chrono::milliseconds loadDelay{300};
    // The service does not start (every ad's initialisation and load then fails too).
    bool failInitialize = false;
    // Every load fails, as without a network.
    bool failLoads = false;
    // Seconds a rewarded page counts down before it earns its reward.
    int rewardedSeconds = 5;
    // Seeds the fill draws, so that a test can replay them.
    std::uint32_t fillSeed = 1;
    std::vector<AdPage> pages;
    PageTexts texts;
};

enum class AdFormat { Interstitial, Rewarded };

// Draws the pages. present() and the callbacks it is given run on the main thread; `earned`
// is called only by a rewarded page whose countdown ran out, before `closed`.
class Presenter {
public:
    struct Callbacks {
        std::function<void()> shown;
        std::function<void()> earned;
        std::function<void()> closed;
    };
    virtual ~Presenter() = default;
    // False when there is nothing to draw on; no callback is then made.
    virtual bool present(AdFormat format, const AdPage& page, const PageTexts& texts, int rewardedSeconds,
                         Callbacks callbacks) = 0;
};

// Draws the pages with the engine over its running scene (see sdk/ad_pages.h).
std::shared_ptr<Presenter> enginePresenter();

class FullScreenContentListener {
public:
    virtual ~FullScreenContentListener() = default;
    virtual void OnAdClicked() {}
    virtual void OnAdDismissedFullScreenContent() {}
    virtual void OnAdFailedToShowFullScreenContent(const std::string& /*error*/) {}
    virtual void OnAdImpression() {}
    virtual void OnAdShowedFullScreenContent() {}
};

class UserEarnedRewardListener {
public:
    virtual ~UserEarnedRewardListener() = default;
    virtual void OnUserEarnedReward(const AdReward& reward) = 0;
};

class Service;

namespace detail {
struct ServiceCore;
struct AdState;
}  // namespace detail

// What interstitial and rewarded ads share. One ad object loads and shows one ad; make a new
// one for the next. Thread-safe.
class FullScreenAd {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // `parent` stands for the host activity; the desktop draws over the running scene instead.
    Future<void> Initialize(void* parent);
    Future<void> InitializeLastResult() const;
    // Looks for an ad of `unitId` (after the load delay); fails without fill, without a network
    // or before initialisation.
    Future<void> LoadAd(const std::string& unitId, const AdRequest& request);
    Future<void> LoadAdLastResult() const;
    Future<void> ShowLastResult() const;
    void SetFullScreenContentListener(std::shared_ptr<FullScreenContentListener> listener);

protected:
    FullScreenAd(std::shared_ptr<detail::ServiceCore> core, AdFormat format);
    Future<void> show(std::shared_ptr<UserEarnedRewardListener> reward);

    std::shared_ptr<detail::AdState> state_;
};

class InterstitialAd : public FullScreenAd {
public:
    // Shows the loaded ad; fails when none is loaded or it has been shown already.
    Future<void> Show() { return show(nullptr); }

private:
    friend class Service;
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
public:
    // Shows the loaded ad; `listener` hears of the reward when the countdown runs out.
    Future<void> Show(std::shared_ptr<UserEarnedRewardListener> listener) { return show(std::move(listener)); }

private:
    friend class Service;
    using FullScreenAd::FullScreenAd;
};

class Service {
public:
    explicit Service(Settings settings, std::shared_ptr<Presenter> presenter = enginePresenter());
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Starts the service; may be asked again after a failure.
    Future<void> Initialize();
    Future<void> InitializeLastResult() const;
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    RequestConfiguration GetRequestConfiguration() const;

    std::unique_ptr<InterstitialAd> createInterstitialAd();
    std::unique_ptr<RewardedAd> createRewardedAd();

private:
    std::shared_ptr<detail::ServiceCore> core_;
};

}  // namespace sdk::ads
