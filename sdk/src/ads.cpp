/*
 * Imitates an ads service on the device: loads wait for a set delay and then succeed or fail by
 * the settings, and shows go to a Presenter. Service and the ad objects share one ServiceCore,
 * whose single worker thread runs starts, loads and listener calls in the order they were posted.
 * An ad goes through Initialize, LoadAd and show, and each of them checks that the step before has
 * completed. Results travel as futures, whose promises are held by the posted tasks; a task that
 * is dropped lets its promise go, which fails the future.
 */
#include "sdk/ads.h"

#include "engine/log.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <utility>

namespace sdk::ads {
namespace detail {

// Held by the service, its ads and their queued tasks, so it can outlive the Service object. The
// mutex guards the fields below it; settings and presenter are set in the constructor and read
// without it.
struct ServiceCore {
    Settings settings;
    std::shared_ptr<Presenter> presenter;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    Future<void> initialized;
    RequestConfiguration configuration;
    std::mt19937 fillDraws;
    std::size_t nextPage = 0;
    std::unique_ptr<WorkerThread> worker = std::make_unique<WorkerThread>();

    ServiceCore(Settings s, std::shared_ptr<Presenter> p)
        : settings(std::move(s)), presenter(std::move(p)), fillDraws(settings.fillSeed) {}

    // Runs `task` on the worker thread; dropped once the service has stopped.
    void post(std::function<void()> task) {
        std::lock_guard lock(mutex);
        // The worker is null once the service's destructor has taken it, and the task is then
        // destroyed unrun.
        if (worker) worker->post(std::move(task));
    }

    // Waits on the worker thread as a network would; false when the service stops meanwhile.
    bool waitLoadDelay() {
        std::unique_lock lock(mutex);
        // The wait gives up the mutex, so other threads can go on posting. It also occupies the
        // only worker: with a delay of 2 seconds, two loads posted together end after about 2 and
        // 4 seconds, and listener calls queue behind them. The predicate is tested before
        // sleeping, so a stop set earlier is not missed.
        return !wake.wait_for(lock, settings.loadDelay, [this] { return stopping; });
    }

    bool drawFill() {
        std::lock_guard lock(mutex);
        // Draws from 0 up to but not including 1, so a rate of 1 fills each request and a rate of
        // 0 none. The generator is seeded from the settings, which makes a run's sequence
        // repeatable.
        return std::uniform_real_distribution<double>(0, 1)(fillDraws) < settings.fillRate;
    }

    AdPage takePage() {
        std::lock_guard lock(mutex);
        // Without this the modulo below would divide by zero; the caller gets an empty page
        // instead.
        if (settings.pages.empty()) return {};
        // Goes round the list: three pages are given as 0, 1, 2, 0. The counter belongs to the
        // service, so its ads share one rotation.
        return settings.pages[nextPage++ % settings.pages.size()];
    }
};

// Shared with the load task, so that an ad object can be destroyed while its load is still
// running. The mutex guards the futures, the flag, the unit and the listener; core and format are
// set once by the constructor.
struct AdState {
    std::shared_ptr<ServiceCore> core;
    AdFormat format;
    std::mutex mutex;
    Future<void> initialized, loaded, shown;
    bool showStarted = false;
    std::string unitId;
    std::shared_ptr<FullScreenContentListener> listener;
};

}  // namespace detail

namespace {

const char* formatName(AdFormat format) { return format == AdFormat::Rewarded ? "rewarded" : "interstitial"; }

std::string describeExtras(const AdRequest& request) {
    if (request.extras.empty()) return "no extras (personalised ads allowed)";
    std::string text;
    for (const auto& [adapter, values] : request.extras)
        for (const auto& [key, value] : values) text += fmt::format("{}{}={} for {}", text.empty() ? "" : ", ", key, value, adapter);
    return text;
}

Future<void> failed(const std::string& why) {
    Promise<void> promise;
    promise.fail(why);
    return promise.future();
}

}  // namespace

Service::Service(Settings settings, std::shared_ptr<Presenter> presenter)
    : core_(std::make_shared<detail::ServiceCore>(std::move(settings), std::move(presenter))) {}

// Queued tasks hold the core and the core holds the worker, a ring that is broken here by taking
// the worker out. As the worker is joined, the service must not be destroyed from one of its own
// tasks, which includes the listener calls.
Service::~Service() {
    std::unique_ptr<WorkerThread> worker;
    {
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
        // Moved out under the lock but joined after it: a running load needs this mutex to leave
        // its wait, so joining while holding it would deadlock.
        worker.swap(core_->worker);
    }
    core_->wake.notify_all();
    worker.reset();  // lets a running load return and joins the thread
}

Future<void> Service::Initialize() {
    Promise<void> promise;
    {
        std::lock_guard lock(core_->mutex);
        // A started service is not started twice. After a failure, or while a start is pending, a
        // new attempt begins and its future replaces the old one.
        if (core_->initialized.status() == FutureStatus::Complete) return core_->initialized;
        core_->initialized = promise.future();
    }
    core_->post([core = core_, promise] {
        if (core->settings.failInitialize) {
            engine::log::info("ads: the service did not start (failure asked by the settings)");
            promise.fail("the ads service did not start");
            return;
        }
        engine::log::info("ads: service started; pages are drawn locally, nothing goes to the network");
        promise.complete();
    });
    return promise.future();
}

Future<void> Service::InitializeLastResult() const {
    std::lock_guard lock(core_->mutex);
    return core_->initialized;
}

void Service::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(core_->mutex);
    core_->configuration = configuration;
    engine::log::info("ads: test devices [{}]", fmt::join(configuration.testDeviceIds, ", "));
}

RequestConfiguration Service::GetRequestConfiguration() const {
    std::lock_guard lock(core_->mutex);
    return core_->configuration;
}

std::unique_ptr<InterstitialAd> Service::createInterstitialAd() {
    return std::unique_ptr<InterstitialAd>(new InterstitialAd(core_, AdFormat::Interstitial));
}

std::unique_ptr<RewardedAd> Service::createRewardedAd() {
    return std::unique_ptr<RewardedAd>(new RewardedAd(core_, AdFormat::Rewarded));
}

FullScreenAd::FullScreenAd(std::shared_ptr<detail::ServiceCore> core, AdFormat format)
    : state_(std::make_shared<detail::AdState>()) {
    state_->core = std::move(core);
    state_->format = format;
}

FullScreenAd::~FullScreenAd() = default;

Future<void> FullScreenAd::Initialize(void*) {
    // The ad object is ready as soon as the service is.
    Future<void> service;
    {
        std::lock_guard lock(state_->core->mutex);
        // The future is copied under the core's lock, which is released before the ad's own is
        // taken, so the two mutexes are not held together.
        service = state_->core->initialized;
    }
    Promise<void> promise;
    if (service.status() == FutureStatus::Invalid) promise.fail("the ads service was not initialised");
    // Ties the ad's future to the service's, so an ad may be initialised while the service is
    // still starting.
    service.onCompletion([promise](const Future<void>& started) {
        if (started.status() == FutureStatus::Complete) promise.complete();
        else promise.fail("the ads service did not start");
    });
    std::lock_guard lock(state_->mutex);
    state_->initialized = promise.future();
    return state_->initialized;
}

Future<void> FullScreenAd::InitializeLastResult() const {
    std::lock_guard lock(state_->mutex);
    return state_->initialized;
}

Future<void> FullScreenAd::LoadAd(const std::string& unitId, const AdRequest& request) {
    Promise<void> promise;
    {
        std::lock_guard lock(state_->mutex);
        // The refusal is also stored, so LoadAdLastResult() agrees with the future returned here.
        if (state_->initialized.status() != FutureStatus::Complete) return state_->loaded = failed("not initialised");
        state_->unitId = unitId;
        // Replaces the result of an earlier load: while a reload is pending, show() finds no
        // completed load and refuses.
        state_->loaded = promise.future();
    }
    engine::log::info("ads: loading {} ad, unit {}, {}", formatName(state_->format), unitId, describeExtras(request));
    state_->core->post([state = state_, promise, unitId] {
        detail::ServiceCore& core = *state->core;
        // Returning without an answer destroys the task's copy of the promise, and the future
        // fails with the last copy.
        if (!core.waitLoadDelay()) return;  // the promise fails as it goes
        if (core.settings.failLoads) {
            engine::log::info("ads: {} load failed: no network", formatName(state->format));
            return promise.fail("network error");
        }
        if (!core.drawFill()) {
            engine::log::info("ads: {} load found no ad (no fill)", formatName(state->format));
            return promise.fail("no fill");
        }
        engine::log::info("ads: {} ad loaded for unit {}", formatName(state->format), unitId);
        promise.complete();
    });
    return promise.future();
}

Future<void> FullScreenAd::LoadAdLastResult() const {
    std::lock_guard lock(state_->mutex);
    return state_->loaded;
}

Future<void> FullScreenAd::ShowLastResult() const {
    std::lock_guard lock(state_->mutex);
    return state_->shown;
}

void FullScreenAd::SetFullScreenContentListener(std::shared_ptr<FullScreenContentListener> listener) {
    std::lock_guard lock(state_->mutex);
    state_->listener = std::move(listener);
}

// Refuses unless the latest load has completed and this object has not been shown. The rest runs
// outside the ad's lock, so that the presenter may call back without meeting it.
Future<void> FullScreenAd::show(std::shared_ptr<UserEarnedRewardListener> reward) {
    Promise<void> promise;
    std::shared_ptr<FullScreenContentListener> listener;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->loaded.status() != FutureStatus::Complete) return state_->shown = failed("no ad loaded");
        if (state_->showStarted) return state_->shown = failed("this ad has been shown already");
        // Set under the same lock as the check, so two simultaneous calls cannot both go ahead.
        // Nothing resets it, not even another load: one ad object gives one show.
        state_->showStarted = true;
        state_->shown = promise.future();
        // Taken now, so a listener set later does not affect the show under way.
        listener = state_->listener;
    }
    const std::shared_ptr<detail::ServiceCore> core = state_->core;
    const AdFormat format = state_->format;
    // Listener calls go to the worker thread, in the order the page makes them. The page may
    // keep its callbacks while the presenter lives, and the service owns the presenter: the
    // callbacks hold the service weakly, so that neither keeps the other alive.
    const std::weak_ptr<detail::ServiceCore> weakCore = core;
    const auto post = [weakCore](std::function<void()> task) {
        if (const auto alive = weakCore.lock()) alive->post(std::move(task));
    };
    Presenter::Callbacks callbacks;
    // The show future completes when the page appears, not when it is closed. It completes before
    // the listener is called, so a listener that asks for ShowLastResult() sees it done.
    callbacks.shown = [post, promise, listener] {
        post([promise, listener] {
            promise.complete();
            if (listener) {
                listener->OnAdShowedFullScreenContent();
                listener->OnAdImpression();
            }
        });
    };
    // The reward is a fixed one coin. An interstitial passes no countdown, so this callback stays
    // unused for it.
    callbacks.earned = [post, reward] {
        engine::log::info("ads: reward earned");
        post([reward] {
            if (reward) reward->OnUserEarnedReward({"coins", 1});
        });
    };
    callbacks.closed = [post, listener, format] {
        engine::log::info("ads: {} page closed", formatName(format));
        post([listener] {
            if (listener) listener->OnAdDismissedFullScreenContent();
        });
    };
    engine::log::info("ads: showing {} ad", formatName(format));
    // takePage() is evaluated as an argument, so the rotation moves on even when the presenter
    // refuses.
    if (!core->presenter ||
        !core->presenter->present(format, core->takePage(), core->settings.texts, core->settings.rewardedSeconds,
                                  std::move(callbacks))) {
        // The failure goes through the worker like the other listener calls, so the caller of
        // show() is not called back from inside its own call.
        core->post([promise, listener] {
            promise.fail("nothing to draw the ad on");
            if (listener) listener->OnAdFailedToShowFullScreenContent("nothing to draw the ad on");
        });
    }
    return promise.future();
}

}  // namespace sdk::ads
