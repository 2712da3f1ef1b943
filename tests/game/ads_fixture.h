#pragma once
// The game's screens over the desktop ads service: a host clock the test sets, remote values
// the test chooses, and AdmobHelper started on a service whose loads take no time.

#include "table/AdmobHelper.h"
#include "base/FirebaseHelper.h"
#include "engine/director.h"
#include "game/ui/ui_fixture.h"
#include "host/clock.h"
#include "sdk/ad_pages.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

namespace ads_test {

namespace fs = std::filesystem;

class AdsTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host::setClock([this] { return now; });
    }

    void TearDown() override {
        AdmobHelper::shutdown();
        AdmobHelper::setServiceSettings({});
        host::setClock({});
        std::error_code ignored;
        if (!document.empty()) fs::remove(document, ignored);
        UiTest::TearDown();
    }

    // Remote values as if fetched and activated, e.g. R"({"watchAdIfNotEnough": true})".
    void useRemoteValues(const std::string& json) {
        document = fs::path(harness->writableDirectory()) / "remote-values.json";
        std::ofstream(document) << json;
        sdk::RemoteConfig::Options options;
        options.document = document;
        options.activateDocumentAtStart = true;
        FirebaseHelper::getInstance()->initializeService(options);
        FirebaseHelper::getInstance()->ZMFBInitRemoteConfig();
    }

    // Starts the ads as the launch does and waits until the first rewarded load has ended.
    void startAds(sdk::ads::Settings settings = {},
                  std::shared_ptr<sdk::ads::Presenter> presenter = sdk::ads::enginePresenter()) {
        settings.loadDelay = std::chrono::milliseconds(0);
        AdmobHelper::setServiceSettings(settings, std::move(presenter));
        AdmobHelper::initAdmob();
        AdmobHelper::initInterstitial();
        AdmobHelper::initRewardedVideo();
        waitForLoads();
    }

    // Runs the main-thread queue until neither ad has a load on its way (at most 2 s).
    void waitForLoads() {
        const auto pending = [] {
            const auto loading = [](const sdk::ads::FullScreenAd* ad) {
                if (!ad) return false;
                return ad->InitializeLastResult().status() == sdk::FutureStatus::Pending ||
                       ad->LoadAdLastResult().status() == sdk::FutureStatus::Pending ||
                       (ad->InitializeLastResult().status() == sdk::FutureStatus::Complete &&
                        ad->LoadAdLastResult().status() == sdk::FutureStatus::Invalid);
            };
            return loading(AdmobHelper::interstitial()) || loading(AdmobHelper::rewarded());
        };
        waitUntil([&] { return !pending(); });
    }

    // Runs the main-thread queue until `done` holds (at most 2 s of real time); true when it did.
    bool waitUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400; ++i) {
            harness->runMainThreadQueue();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    // Waits until the service's thread has handed work to the main thread (at most 2 s).
    bool waitForMainThreadWork() {
        engine::MainThreadQueue& queue = engine::Director::getInstance()->getScheduler()->getMainThreadQueue();
        for (int i = 0; i < 400 && queue.empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !queue.empty();
    }

    engine::Node* adPage() const { return harness->findByTagPath({sdk::ads::kAdPageTag}); }

    void closeAdPage() {
        engine::Node* close = harness->findByTagPath({sdk::ads::kAdPageTag, sdk::ads::kAdCloseTag});
        ASSERT_NE(close, nullptr);
        tapOn(*close);
    }

    static std::int64_t balance() { return ZMSharedPrefs::getLong(ZMShared::ON_COINS, 500); }

    std::int64_t now = 1'700'000'000'000;
    fs::path document;
};

}  // namespace ads_test
