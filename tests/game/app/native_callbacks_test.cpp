/*
 * Checks that callbacks arriving on a host thread take effect on the main thread, and that coins
 * and rewards are stored correctly on the way. A test calls ZMNativeCallbacks from another thread,
 * then uses harness.advance() to run the work queued for the main thread. The fixture's follow-ups
 * and ProbeTable note each call with its thread, so a test can compare both what ran and where.
 * ZMShared is a singleton, so SetUp() clears the match fields an earlier test may have left.
 */
#include "base/ZMNativeCallbacks.h"
#include "base/ZMOnlineTable.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/director.h"
#include "engine/harness.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/user_default.h"
#include "host/callback_delivery.h"
#include "host/lifecycle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs `call` on a thread of its own, as a host callback arrives, and waits for it.
void fromHostThread(const std::function<void()>& call) { std::thread(call).join(); }

// An online table that notes what reached it and on which thread.
class ProbeTable : public engine::Layer, public ZMOnlineTable {
public:
    void initGamePlay() override {
        calls.push_back("initGamePlay");
        threads.push_back(std::this_thread::get_id());
    }
    // Joins type and payload into one string, so type 3 with "03_12" is noted as "3:03_12" and an
    // empty payload leaves just "5:".
    void onChatReceivedType(int type, const std::string& payload) override {
        calls.push_back(std::to_string(type) + ":" + payload);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
};

class NativeCallbacks : public ::testing::Test {
protected:
    // Also called by hand between the rows of a table, so it must be repeatable and reset every
    // field that a found opponent changes.
    void SetUp() override {
        ZMNativeCallbacks::FollowUps followUps;
        followUps.onUpdateLabelCoins = [this](bool animate) { record("updateLabel:" + std::to_string(animate)); };
        followUps.onRewardCoins = [this](std::int64_t amount) { record("reward:" + std::to_string(amount)); };
        followUps.initFacebookProfile = [this] { record("profile"); };
        ZMNativeCallbacks::setFollowUps(followUps);
        shared.opponentId = shared.opponentName = shared.firstPlayerId = shared.opponentPhoto = "";
        shared.dealOrder.clear();
        shared.myPlayerId = "me";
        shared.tableLayer = nullptr;
    }
    // The follow-ups capture this fixture, so they must be gone before it is destroyed.
    void TearDown() override { ZMNativeCallbacks::setFollowUps({}); }

    // Takes no lock: the follow-ups are expected on the main thread alone, and the noted thread
    // ids are what the tests compare to prove it.
    void record(const std::string& call) {
        followUpCalls.push_back(call);
        followUpThreads.push_back(std::this_thread::get_id());
    }
    // A running scene whose main layer is an online table.
    ProbeTable* showOnlineTable() {
        auto* table = new ProbeTable();
        table->init();
        table->autorelease();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(table, 0, 2022);
        show(scene);
        return table;
    }
    void show(engine::Scene* scene) {
        engine::Director* director = engine::Director::getInstance();
        // The director needs a first scene to be run and later ones to replace it; a table test
        // that shows several scenes goes through both branches. The empty step afterwards makes
        // the new scene current before a callback looks for its table.
        if (director->getRunningScene()) director->replaceScene(scene);
        else director->runWithScene(scene);
        harness.advance(0);
    }
    void expectAllOnMainThread(const std::vector<std::thread::id>& threads) {
        for (const auto& id : threads) EXPECT_EQ(id, mainThread);
    }

    engine::Harness harness;
    ZMShared& shared = *ZMShared::getInstance();
    // The fixture is built on the thread that runs the test body, which is also the one that
    // advances the harness.
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> followUpCalls;
    std::vector<std::thread::id> followUpThreads;
};

TEST_F(NativeCallbacks, CoinsFromTheHostAreStoredThereAndShownOnTheMainThread) {
    ZMSharedPrefs::storeLong(ZMShared::ON_COINS, 120);
    struct Case {
        std::int64_t coins;
        std::int64_t balance;
        std::vector<std::string> followUps;
    };
    // The rows share one balance. 0 and -4 leave the 120 alone and show nothing; 750 replaces it
    // rather than adding to it. The "0" in updateLabel:0 is the animate flag, false.
    const Case cases[] = {{0, 120, {}}, {-4, 120, {}}, {750, 750, {"updateLabel:0"}}};
    for (const Case& c : cases) {
        followUpCalls.clear();
        fromHostThread([&] { ZMNativeCallbacks::refreshFBCoins(c.coins); });
        // Read before advance(), so a write that waited for the main thread would fail here.
        EXPECT_EQ(ZMSharedPrefs::getLong(ZMShared::ON_COINS, 0), c.balance) << c.coins << ": written before the hop";
        EXPECT_TRUE(followUpCalls.empty()) << c.coins << ": the display waits for the main thread";
        harness.advance(0);
        EXPECT_EQ(followUpCalls, c.followUps) << c.coins;
    }
    expectAllOnMainThread(followUpThreads);
}

TEST_F(NativeCallbacks, TheSignInRewardIsGrantedOnce) {
    struct Case {
        std::int64_t amount;
        std::vector<std::string> followUps;
    };
    // In order: nothing for a non-positive amount, then one grant, then none again.
    const Case cases[] = {{0, {}}, {-200, {}}, {200, {"reward:200"}}, {200, {}}, {500, {}}};
    for (const Case& c : cases) {
        followUpCalls.clear();
        fromHostThread([&] { ZMNativeCallbacks::rewardcoins(c.amount); });
        harness.advance(0);
        EXPECT_EQ(followUpCalls, c.followUps) << c.amount;
    }
    // The later 500 must not replace the first grant, so the stored amount stays 200.
    EXPECT_EQ(ZMSharedPrefs::getLong("FB_AUTH_REWARD", 0), 200);
    expectAllOnMainThread(followUpThreads);
}

TEST_F(NativeCallbacks, ARewardStoredInAnyEarlierFormIsNotPaidAgain) {
    struct Case {
        const char* what;
        std::optional<std::string> raw;  // written straight to the store; nothing: no value
        bool scramble;
        bool pays;
    };
    // What decides is whether the store holds something other than a readable 0. Nothing stored or
    // a stored 0 still pays; a positive, negative or unreadable value counts as paid, so doubtful
    // data cannot lead to a second grant.
    const Case cases[] = {
        {"nothing stored", std::nullopt, false, true},
        {"a stored 0", "0", true, true},
        {"a paid amount", "200", true, false},
        {"an amount stored plainly by an older version", "200", false, false},
        {"an unreadable value", "\x01garbled", false, false},
        {"a negative amount", "-5", true, false},
    };
    // In order: the first case finds the test's empty store, each later one writes its own value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        followUpCalls.clear();
        // Writes through the preferences layer, as the game does, while the next line bypasses it
        // to leave the raw text in the store. Either way the value must be in place before the
        // callback, since it overwrites the grant recorded by an earlier row.
        if (c.raw && c.scramble) ZMSharedPrefs::storeString("FB_AUTH_REWARD", *c.raw);
        if (c.raw && !c.scramble) engine::UserDefault::getInstance()->setStringForKey("FB_AUTH_REWARD", *c.raw);
        fromHostThread([] { ZMNativeCallbacks::rewardcoins(200); });
        harness.advance(0);
        EXPECT_EQ(followUpCalls, c.pays ? std::vector<std::string>{"reward:200"} : std::vector<std::string>{});
    }
}

TEST_F(NativeCallbacks, TheRewardIsPaidOnceAcrossARestart) {
    engine::UserDefault& store = *engine::UserDefault::getInstance();
    // Taken from the store's current file, so that the reopened store finds the same data.
    const std::string directory = std::filesystem::path(store.filePath()).parent_path().string();
    fromHostThread([] { ZMNativeCallbacks::rewardcoins(200); });
    harness.advance(0);
    ASSERT_EQ(followUpCalls, std::vector<std::string>{"reward:200"});
    // The next launch reads the store back from its file.
    store.setDirectory(directory);
    fromHostThread([] { ZMNativeCallbacks::rewardcoins(200); });
    harness.advance(0);
    store.setDirectory("");
    // The list was not cleared after the first grant, so one entry means the second request added
    // none.
    EXPECT_EQ(followUpCalls, std::vector<std::string>{"reward:200"});
}

TEST_F(NativeCallbacks, RewardsAskedOnSeveralThreadsAtOncePayOnce) {
    // Holds the threads at a common start, so that their checks of the stored reward are likely to
    // overlap instead of running one after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&go] {
            while (!go) std::this_thread::yield();
            ZMNativeCallbacks::rewardcoins(200);
        });
    go = true;
    // All eight requests have returned before the main thread's work runs, so a second grant, if
    // queued, would appear in the list.
    for (std::thread& thread : threads) thread.join();
    harness.advance(0);
    EXPECT_EQ(followUpCalls, std::vector<std::string>{"reward:200"});
}

TEST_F(NativeCallbacks, AnOpponentFoundIsRecordedAndSeatedOnTheMainThread) {
    struct Case {
        bool amFirst;
        std::string photo;
        std::string firstPlayer;
        std::vector<std::string> dealOrder;
        std::string keptPhoto;
    };
    // The flag decides who leads: true gives me, rival and false gives rival, me. The text "NULL"
    // means no photo and is kept as an empty string.
    const Case cases[] = {{true, "cGhvdG8=", "me", {"me", "rival"}, "cGhvdG8="}, {false, "NULL", "rival", {"rival", "me"}, ""}};
    for (const Case& c : cases) {
        // Clears the opponent left by the previous row, without which the check that nothing
        // changes early would fail on the second one.
        SetUp();
        ProbeTable* table = showOnlineTable();
        fromHostThread([&] { ZMNativeCallbacks::initGamePlay("rival", "Rival", c.photo, c.amFirst); });
        EXPECT_TRUE(shared.opponentId.empty()) << "nothing changes before the main thread runs it";
        harness.advance(0);
        EXPECT_EQ(shared.opponentId, "rival");
        EXPECT_EQ(shared.opponentName, "Rival");
        EXPECT_EQ(shared.firstPlayerId, c.firstPlayer);
        EXPECT_EQ(shared.dealOrder, c.dealOrder);
        EXPECT_EQ(shared.opponentPhoto, c.keptPhoto);
        EXPECT_EQ(table->calls, std::vector<std::string>{"initGamePlay"});
        expectAllOnMainThread(table->threads);
    }
}

TEST_F(NativeCallbacks, OnlineCallbacksWithoutAnOnlineTableChangeNothing) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::Layer::create(), 0, 2022);  // some other screen
    show(scene);
    // Both kinds of online callback are sent, and the main layer is not a ZMOnlineTable, so the
    // opponent must not even be recorded.
    fromHostThread([] {
        ZMNativeCallbacks::initGamePlay("rival", "Rival", "NULL", true);
        ZMNativeCallbacks::onChatReceived(3, "", {{"params", "03_12"}});
    });
    harness.advance(0);
    EXPECT_TRUE(shared.opponentId.empty());
    EXPECT_TRUE(shared.dealOrder.empty());
}

TEST_F(NativeCallbacks, MessagesThroughTheHostReachTheTableInOrder) {
    ProbeTable* table = showOnlineTable();
    // Connects the callbacks before the host starts, so that they are in place for the first
    // delivery.
    ZMNativeCallbacks::install();
    host::startHost();
    ASSERT_TRUE(host::deliverChat(3, "peer", {{"params", "03_12"}}));
    ASSERT_TRUE(host::deliverChat(5, "peer", {}));  // no "params": an empty payload
    ASSERT_TRUE(host::deliverProfileRefresh());
    // The host thread runs on its own time; look each frame until both messages are in.
    for (int i = 0; i < 2000 && table->calls.size() < 2; ++i) {
        harness.advance(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    host::shutdownHost();
    // The loop ends once both chat messages are in and does not wait for the profile refresh, so
    // this step runs whatever is still queued for the main thread.
    harness.advance(0);
    EXPECT_EQ(table->calls, (std::vector<std::string>{"3:03_12", "5:"}));
    expectAllOnMainThread(table->threads);
    EXPECT_EQ(followUpCalls, std::vector<std::string>{"profile"});
    expectAllOnMainThread(followUpThreads);
}

}  // namespace
