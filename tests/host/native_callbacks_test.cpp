/*
 * Checks how host events reach the callbacks the game installs. Each `deliver` function takes an
 * event and returns whether it was accepted; an accepted one runs later on the host thread, except
 * the profile refresh, which waits in the main thread queue until runPending. The fixture's
 * callbacks turn what they get into one line of text and store it with the thread's id, and the
 * tests wait for a total number of such arrivals. The queue and the callbacks are set before the
 * host starts.
 */
#include "host/callback_delivery.h"
#include "host/lifecycle.h"
#include "host/native_callbacks.h"

#include "engine/main_thread_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Every callback writes what it got and the thread it ran on; `next()` waits for the next one.
class NativeCallbacksTest : public ::testing::Test {
protected:
    struct Arrival {
        std::string what;
        std::thread::id thread;
    };

    // The queue and the callbacks are in place before startHost, so no delivery can find them
    // unset.
    void SetUp() override {
        host::setMainThreadQueue(&mainQueue);
        host::installNativeCallbacks({
            .refreshFBGame = [this] { arrive("refreshFBGame"); },
            .refreshFBCoins = [this](std::int64_t coins) { arrive("refreshFBCoins " + std::to_string(coins)); },
            .rewardcoins = [this](std::int64_t amount) { arrive("rewardcoins " + std::to_string(amount)); },
            .initGamePlay =
                [this](const std::string& id, const std::string& name, const std::string& photo, bool amFirst) {
                    arrive("initGamePlay " + id + " " + name + " " + photo + (amFirst ? " first" : " second"));
                },
            .onChatReceived =
                [this](int type, const std::string& sender, const std::map<std::string, std::string>& values) {
                    arrive("onChatReceived " + std::to_string(type) + " " + sender + " " + values.at("params"));
                },
        });
        host::startHost();
    }
    // The callbacks hold `this` and the queue is a member, so both are withdrawn before the
    // fixture is destroyed, after the host has been shut down.
    void TearDown() override {
        host::shutdownHost();
        host::installNativeCallbacks({});
        host::setMainThreadQueue(nullptr);
    }

    // Runs on the host thread or, for the refresh, on the test's own. The promise is fulfilled
    // under the lock, so waitFor cannot replace it meanwhile. The size grows by one each time and
    // so equals `awaited` once at most, which matters because a second set_value would throw.
    void arrive(std::string what) {
        std::lock_guard lock(mutex);
        arrivals.push_back({std::move(what), std::this_thread::get_id()});
        if (arrivals.size() == awaited) done.set_value();
    }
    // Waits until `count` callbacks in all have arrived.
    std::vector<Arrival> waitFor(std::size_t count) {
        std::future<void> ready;
        {
            std::lock_guard lock(mutex);
            // Counting, renewing the promise and storing `awaited` share one lock. An arrival just
            // before is counted here, and one just after finds the new promise, so none slips
            // between.
            if (arrivals.size() >= count) return arrivals;
            done = {};
            awaited = count;
            ready = done.get_future();
        }
        // The wait has no time limit and runs without the lock, which arrive needs to get in.
        ready.wait();
        std::lock_guard lock(mutex);
        return arrivals;
    }

    engine::MainThreadQueue mainQueue;
    std::mutex mutex;
    std::vector<Arrival> arrivals;
    // Zero matches no arrival, since the size is at least 1 when arrive compares it.
    std::size_t awaited = 0;
    std::promise<void> done;
};

TEST_F(NativeCallbacksTest, HostCallbacksArriveOnTheHostThreadWithTheirArguments) {
    struct Case {
        std::function<bool()> deliver;
        std::string arrival;
    };
    const Case cases[] = {
        {[] { return host::deliverCoins(750); }, "refreshFBCoins 750"},
        {[] { return host::deliverRewardCoins(200); }, "rewardcoins 200"},
        {[] { return host::deliverGamePlay("p-2", "Salma", "NULL", true); }, "initGamePlay p-2 Salma NULL first"},
        {[] { return host::deliverChat(3, "p-2", {{"params", "01_5"}}); }, "onChatReceived 3 p-2 01_5"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].arrival);
        ASSERT_TRUE(cases[i].deliver());
        // The count is a running total: the third case, i = 2, waits for three arrivals and looks
        // at the last.
        const Arrival got = waitFor(i + 1).back();
        EXPECT_EQ(got.what, cases[i].arrival);
        EXPECT_NE(got.thread, std::this_thread::get_id());
    }
}

TEST_F(NativeCallbacksTest, MessagesArriveInTheOrderTheyWereDelivered) {
    std::vector<std::string> sent;
    for (int move = 0; move < 20; ++move) {
        // The number after the underscore makes each payload different, so a swap would show: move
        // 5 sends "01_5".
        const std::string payload = "0" + std::to_string(move % 4) + "_" + std::to_string(move);
        sent.push_back("onChatReceived 3 peer " + payload);
        ASSERT_TRUE(host::deliverChat(3, "peer", {{"params", payload}}));
    }
    std::vector<std::string> received;
    for (const auto& arrival : waitFor(sent.size())) received.push_back(arrival.what);
    EXPECT_EQ(received, sent);
}

TEST_F(NativeCallbacksTest, TheProfileRefreshWaitsForTheMainThreadQueue) {
    ASSERT_TRUE(host::deliverProfileRefresh());
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(arrivals.empty());
    }
    mainQueue.runPending();  // this thread plays the engine's main thread
    const auto got = waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].what, "refreshFBGame");
    EXPECT_EQ(got[0].thread, std::this_thread::get_id());
}

TEST_F(NativeCallbacksTest, NothingIsDeliveredAfterShutdownUntilTheHostStartsAgain) {
    host::shutdownHost();
    EXPECT_FALSE(host::deliverCoins(5));
    EXPECT_FALSE(host::deliverChat(15, "peer", {{"params", "bye"}}));

    host::startHost();
    ASSERT_TRUE(host::deliverCoins(6));
    // Had the refused deliveries been kept for the restart, they would come first and coins 5
    // would be seen here instead of 6.
    const auto got = waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].what, "refreshFBCoins 6");
}

TEST_F(NativeCallbacksTest, AMissingCallbackIsSkipped) {
    // Installing replaces the whole set, so the callbacks SetUp installed are gone and just this
    // one is left.
    host::installNativeCallbacks({.rewardcoins = [this](std::int64_t amount) { arrive("rewardcoins " + std::to_string(amount)); }});
    ASSERT_TRUE(host::deliverCoins(750));  // no refreshFBCoins installed
    ASSERT_TRUE(host::deliverRewardCoins(1));
    const auto got = waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].what, "rewardcoins 1");
}

}  // namespace
