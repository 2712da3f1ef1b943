// The desktop ads service: starting, loads that fail, find no ad or arrive late, and shows whose
// listener calls arrive on the service's thread in the order the page makes them.
#include "sdk/ads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sdk::FutureStatus;
using sdk::ads::AdFormat;
using sdk::ads::Presenter;

// Keeps what it was asked to present; the test plays the page's part through the callbacks.
class RecordingPresenter : public Presenter {
public:
    // Returns true to accept the page, then does nothing by itself: no callback runs until the
    // test calls one from `presented`. The four vectors grow together, so one index describes one
    // show.
    bool present(AdFormat format, const sdk::ads::AdPage& page, const sdk::ads::PageTexts&, int seconds,
                 Callbacks callbacks) override {
        formats.push_back(format);
        pages.push_back(page.title);
        countdowns.push_back(seconds);
        presented.push_back(std::move(callbacks));
        return true;
    }
    std::vector<AdFormat> formats;
    std::vector<std::string> pages;
    std::vector<int> countdowns;
    std::vector<Callbacks> presented;
};

// The events a listener heard, with the thread each came on.
class Events {
public:
    // The service's thread writes here while the test's thread reads, hence the mutex. The lock is
    // released before notifying, so a woken waiter does not have to wait for it again.
    void add(const std::string& event) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(event);
            threads_.push_back(std::this_thread::get_id());
        }
        changed_.notify_all();
    }
    // Waits (at most 2 s) until `count` events have arrived; returns them.
    std::vector<std::string> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The condition is checked before sleeping, so events that came earlier count too. On a
        // timeout the caller gets what has arrived, and its comparison then shows what is missing.
        changed_.wait_for(lock, 2s, [&] { return events_.size() >= count; });
        return events_;
    }
    // Returns a copy made under the lock, so the caller can walk it while events still arrive.
    std::vector<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

// Turns each listener call into a short word in the shared Events. It holds only a reference, so
// the Events must outlive the last call.
class ContentListener : public sdk::ads::FullScreenContentListener {
public:
    explicit ContentListener(Events& events) : events_(events) {}
    void OnAdShowedFullScreenContent() override { events_.add("shown"); }
    void OnAdImpression() override { events_.add("impression"); }
    void OnAdDismissedFullScreenContent() override { events_.add("dismissed"); }
    void OnAdFailedToShowFullScreenContent(const std::string& error) override { events_.add("failed: " + error); }

private:
    Events& events_;
};

// Writes to the same Events as the content listener, which is how the tests see where the reward
// falls among the other calls.
class RewardListener : public sdk::ads::UserEarnedRewardListener {
public:
    explicit RewardListener(Events& events) : events_(events) {}
    void OnUserEarnedReward(const sdk::ads::AdReward&) override { events_.add("reward"); }

private:
    Events& events_;
};

// Settings for tests that should not wait. The two pages have different titles, so a test can tell
// which one was shown.
sdk::ads::Settings quick() {
    sdk::ads::Settings settings;
    settings.loadDelay = 0ms;
    settings.pages = {{"img/a.png", "first", "a"}, {"img/b.png", "second", "b"}};
    return settings;
}

// A service that has finished its start attempt, with the presenter it was given. The wait also
// ends when the start fails, so tests of a refused start can use it and read the result
// afterwards.
struct Started {
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    std::unique_ptr<sdk::ads::Service> service;
    explicit Started(const sdk::ads::Settings& settings) {
        service = std::make_unique<sdk::ads::Service>(settings, presenter);
        service->Initialize().wait();
    }
};

// A loaded rewarded ad whose listeners report to `events`.
std::unique_ptr<sdk::ads::RewardedAd> loadedRewarded(sdk::ads::Service& service, Events& events) {
    // Follows the order the tests rely on: initialise, set the listener, then load. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    auto ad = service.createRewardedAd();
    EXPECT_EQ(ad->Initialize(nullptr).wait(), FutureStatus::Complete);
    ad->SetFullScreenContentListener(std::make_shared<ContentListener>(events));
    EXPECT_EQ(ad->LoadAd("unit-r", {}).wait(), FutureStatus::Complete);
    return ad;
}

TEST(AdsService, LoadsFailWithoutFillWithoutNetworkOrBeforeTheServiceStarts) {
    struct Case {
        const char* name;
        double fillRate;
        bool failLoads, failStart;
        FutureStatus load;
        const char* error;
    };
    // Each row after the first changes one setting, so a failure points to a single cause.
    const Case cases[] = {
        {"full fill", 1.0, false, false, FutureStatus::Complete, ""},
        {"no fill", 0.0, false, false, FutureStatus::Failed, "no fill"},
        {"no network", 1.0, true, false, FutureStatus::Failed, "network error"},
        {"service not started", 1.0, false, true, FutureStatus::Failed, "not initialised"},
    };
    for (const Case& c : cases) {
        sdk::ads::Settings settings = quick();
        settings.fillRate = c.fillRate;
        settings.failLoads = c.failLoads;
        settings.failInitialize = c.failStart;
        Started started(settings);
        EXPECT_EQ(started.service->InitializeLastResult().status(),
                  c.failStart ? FutureStatus::Failed : FutureStatus::Complete)
            << c.name;
        auto ad = started.service->createInterstitialAd();
        // The outcome is not checked here, because the row whose service refuses to start goes
        // through this line as well.
        ad->Initialize(nullptr).wait();
        const sdk::Future<void> load = ad->LoadAd("unit-i", {});
        EXPECT_EQ(load.wait(), c.load) << c.name;
        // Looks for the text anywhere in the message, so the service may add detail around it.
        EXPECT_NE(load.error().find(c.error), std::string::npos) << c.name << ": " << load.error();
        EXPECT_EQ(ad->LoadAdLastResult().status(), c.load) << c.name;
        // Only a loaded ad shows; one that cannot fails at once.
        EXPECT_EQ(ad->Show().status() == FutureStatus::Failed, c.load != FutureStatus::Complete) << c.name;
        // A refused show must not reach the presenter at all.
        EXPECT_EQ(started.presenter->presented.size(), c.load == FutureStatus::Complete ? 1u : 0u) << c.name;
    }
}

TEST(AdsService, AFillRateBetweenFillsAboutThatShareOfLoads) {
    sdk::ads::Settings settings = quick();
    // A quarter of 400 loads is 100 expected fills. The limits are 60 and 140, more than four
    // standard deviations (about 8.7 each) away, so chance alone should hardly ever fail this.
    settings.fillRate = 0.25;
    Started started(settings);
    int filled = 0;
    constexpr int kLoads = 400;
    for (int i = 0; i < kLoads; ++i) {
        auto ad = started.service->createInterstitialAd();
        ad->Initialize(nullptr).wait();
        if (ad->LoadAd("unit-i", {}).wait() == FutureStatus::Complete) ++filled;
    }
    EXPECT_GT(filled, kLoads * 0.15);
    EXPECT_LT(filled, kLoads * 0.35);
}

TEST(AdsService, ALateLoadIsPendingUntilItsDelayAndCannotBeShownMeanwhile) {
    sdk::ads::Settings settings = quick();
    settings.loadDelay = 150ms;
    Started started(settings);
    auto ad = started.service->createRewardedAd();
    ad->Initialize(nullptr).wait();
    // Taken before the load is asked for, so the measured time cannot come out shorter than the
    // delay itself.
    const auto asked = std::chrono::steady_clock::now();
    const sdk::Future<void> load = ad->LoadAd("unit-r", {});
    EXPECT_EQ(load.status(), FutureStatus::Pending);
    // Showing too early fails at once but leaves the load alone, which still completes below.
    EXPECT_EQ(ad->Show(nullptr).status(), FutureStatus::Failed) << "nothing loaded yet";
    EXPECT_EQ(load.wait(), FutureStatus::Complete);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 150ms);
    EXPECT_TRUE(started.presenter->presented.empty());
}

TEST(AdsService, AnAdWatchedToTheEndEarnsThenDismissesOnTheServiceThread) {
    Started started(quick());
    Events events;
    auto ad = loadedRewarded(*started.service, events);
    const sdk::Future<void> shown = ad->Show(std::make_shared<RewardListener>(events));
    ASSERT_EQ(started.presenter->presented.size(), 1u);
    EXPECT_EQ(started.presenter->formats[0], AdFormat::Rewarded);
    EXPECT_EQ(started.presenter->countdowns[0], 5) << "five seconds unless set";

    // A reference into the vector, valid because nothing else is presented while it is in use.
    const Presenter::Callbacks& page = started.presenter->presented[0];
    // The test plays the page from its own thread. Three callbacks give four events, since being
    // shown reports both "shown" and "impression".
    page.shown();
    page.earned();
    page.closed();
    EXPECT_EQ(events.waitFor(4), (std::vector<std::string>{"shown", "impression", "reward", "dismissed"}));
    EXPECT_EQ(shown.wait(), FutureStatus::Complete);
    // The callbacks were called on this thread, so a different id proves that the service passed
    // them on instead of calling the listeners directly.
    for (const std::thread::id thread : events.threads()) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(AdsService, AnAdClosedEarlyDismissesWithoutAReward) {
    Started started(quick());
    Events events;
    auto ad = loadedRewarded(*started.service, events);
    ad->Show(std::make_shared<RewardListener>(events));
    const Presenter::Callbacks& page = started.presenter->presented.at(0);
    page.shown();
    page.closed();
    EXPECT_EQ(events.waitFor(3), (std::vector<std::string>{"shown", "impression", "dismissed"}));
    // Give a stray reward a moment to show up.
    std::this_thread::sleep_for(20ms);
    // Three events are already there, so this returns at once with everything heard so far; a late
    // reward would make it four.
    EXPECT_EQ(events.waitFor(3).size(), 3u);
}

TEST(AdsService, AnAdShowsOnceAndTheNextAdTakesTheNextPage) {
    Started started(quick());
    Events events;
    auto first = loadedRewarded(*started.service, events);
    // The page has not been closed, so the show need not be complete; it only must not have
    // failed.
    EXPECT_NE(first->Show(nullptr).status(), FutureStatus::Failed);
    EXPECT_EQ(first->Show(nullptr).status(), FutureStatus::Failed) << "one ad object, one show";
    EXPECT_EQ(started.presenter->presented.size(), 1u);

    auto second = loadedRewarded(*started.service, events);
    second->Show(nullptr);
    // Each ad object is new, so the move from "first" to "second" has to be remembered by the
    // service. The refused second show used up no page.
    EXPECT_EQ(started.presenter->pages, (std::vector<std::string>{"first", "second"}));
}

TEST(AdsService, AFailedStartCanBeTriedAgain) {
    sdk::ads::Settings settings = quick();
    settings.failInitialize = true;
    // The constructor has already made one failed attempt by the time it returns.
    Started started(settings);
    auto ad = started.service->createRewardedAd();
    EXPECT_EQ(ad->Initialize(nullptr).wait(), FutureStatus::Failed);
    // Asks again on the same service, which must give a finished answer and not leave the caller
    // waiting.
    EXPECT_EQ(started.service->Initialize().wait(), FutureStatus::Failed) << "the settings still refuse";
    EXPECT_EQ(started.service->InitializeLastResult().status(), FutureStatus::Failed);
}

TEST(AdsService, TheRequestConfigurationKeepsTheTestDevices) {
    Started started(quick());
    started.service->SetRequestConfiguration({{"device-a", "device-b"}});
    EXPECT_EQ(started.service->GetRequestConfiguration().testDeviceIds,
              (std::vector<std::string>{"device-a", "device-b"}));
}

TEST(AdsService, StoppingTheServiceFailsALoadStillWaiting) {
    sdk::ads::Settings settings = quick();
    // Far longer than the five seconds allowed below, so a service that sat out the delay when
    // stopping would fail the test.
    settings.loadDelay = 10s;
    auto presenter = std::make_shared<RecordingPresenter>();
    auto service = std::make_unique<sdk::ads::Service>(settings, presenter);
    service->Initialize().wait();
    auto ad = service->createInterstitialAd();
    ad->Initialize(nullptr).wait();
    const sdk::Future<void> load = ad->LoadAd("unit-i", {});
    const auto start = std::chrono::steady_clock::now();
    // Destroys the service while the ad and the future are still held; the future must remain
    // usable and report the failure.
    service.reset();
    EXPECT_EQ(load.wait(), FutureStatus::Failed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the wait ends with the service";
}

}  // namespace
