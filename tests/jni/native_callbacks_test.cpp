// The five native callbacks, sent by the Java test host from Java threads of its own, as a
// device host sends them.

#include "base/ZMNativeCallbacks.h"
#include "base/ZMOnlineTable.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/director.h"
#include "engine/harness.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "jni/test_vm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// An online table that notes what reached it and on which thread.
class ProbeTable : public engine::Layer, public ZMOnlineTable {
public:
    // Stands in for the table's own setup, so a test can tell that the callback got as far as
    // starting the game.
    void initGamePlay() override { note("initGamePlay"); }
    // Joins type and payload into one string, so a single comparison checks both: type 3 with
    // "03_12" is noted as "3:03_12".
    void onChatReceivedType(int type, const std::string& payload) override {
        note(std::to_string(type) + ":" + payload);
    }
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;

private:
    // Adds to both vectors together, so an index means the same call in each. There is no lock:
    // the tests read them from the main thread, where the calls are expected to arrive.
    void note(const std::string& call) {
        calls.push_back(call);
        threads.push_back(std::this_thread::get_id());
    }
};

// Replaces the follow-up hooks with recorders and resets the shared game state around each test.
// The pattern in the tests is to send a callback through Java, check what has changed already,
// then advance the harness and check what the main thread did.
class NativeCallbacksFromJava : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops what the VM printed earlier, so that TearDown blames this test only for its own
        // messages. It also starts the VM if no test has done so yet.
        jnitest::takeVmMessages();
        ZMNativeCallbacks::FollowUps followUps;
        followUps.onUpdateLabelCoins = [this](bool animate) { record("updateLabel:" + std::to_string(animate)); };
        followUps.onRewardCoins = [this](std::int64_t amount) { record("reward:" + std::to_string(amount)); };
        followUps.initFacebookProfile = [this] { record("profile"); };
        ZMNativeCallbacks::setFollowUps(followUps);
        // ZMShared is a single instance that outlives the fixture, so values left by one test
        // would otherwise be seen by the next.
        shared.opponentId = shared.opponentName = shared.firstPlayerId = shared.opponentPhoto = "";
        shared.dealOrder.clear();
        shared.myPlayerId = "me";
        shared.tableLayer = nullptr;
    }
    void TearDown() override {
        // The hooks capture this fixture, so they must be gone before it is destroyed.
        ZMNativeCallbacks::setFollowUps({});
        const std::string complaints = jnitest::takeVmMessages();
        EXPECT_TRUE(complaints.empty()) << "checked JNI complained:\n" << complaints.substr(0, 2000);
    }

    // Runs on whichever thread calls the hook and takes no lock, so the tests read the two vectors
    // only after callActivity has returned or the harness has advanced.
    void record(const std::string& call) {
        followUps.push_back(call);
        followUpThreads.push_back(std::this_thread::get_id());
    }
    // Puts a probe in the running scene under tag 2022. After autorelease the scene's reference
    // keeps the table alive, so callers use the returned pointer without owning it.
    ProbeTable* showOnlineTable() {
        auto* table = new ProbeTable();
        table->init();
        table->autorelease();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(table, 0, 2022);
        engine::Director::getInstance()->runWithScene(scene);
        harness.advance(0);
        return table;
    }
    void expectOnMainThread(const std::vector<std::thread::id>& threads) {
        for (const auto& id : threads) EXPECT_EQ(id, mainThread);
    }

    // Declared first and so destroyed last, after the other members of the fixture.
    engine::Harness harness;
    ZMShared& shared = *ZMShared::getInstance();
    // Taken when the fixture is built, on the thread that also runs the test body and advances the
    // harness.
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> followUps;
    std::vector<std::thread::id> followUpThreads;
};

TEST_F(NativeCallbacksFromJava, CoinsReplaceTheBalanceOnTheHostThreadAndShowOnTheMainThread) {
    // A starting balance other than zero shows that 0 and -4 are ignored, not stored.
    ZMSharedPrefs::storeLong(ZMShared::ON_COINS, 120);
    struct Case {
        std::int64_t coins;
        std::int64_t balance;
        std::vector<std::string> followUps;
    };
    // The rows share one stored balance, so their order matters. Going from 750 to 300 proves
    // replacement: adding would give 1050.
    const Case cases[] = {{0, 120, {}}, {-4, 120, {}}, {750, 750, {"updateLabel:0"}}, {300, 300, {"updateLabel:0"}}};
    for (const Case& c : cases) {
        followUps.clear();
        // The value travels through a C variadic call, where nothing converts it to the type in
        // the signature, so it must already be a jlong to match "J".
        jnitest::callActivity("sendRefreshFBCoins", "(J)V", static_cast<jlong>(c.coins));
        EXPECT_EQ(ZMSharedPrefs::getLong(ZMShared::ON_COINS, 0), c.balance) << c.coins << ": stored on the Java thread";
        EXPECT_TRUE(followUps.empty()) << c.coins << ": the display waits for the main thread";
        harness.advance(0);
        EXPECT_EQ(followUps, c.followUps) << c.coins;
    }
    expectOnMainThread(followUpThreads);
}

// The rows run against one stored value. The zeros expected at first are also what getLong returns
// by default, so the key must not hold an earlier grant when this test starts.
TEST_F(NativeCallbacksFromJava, TheSignInRewardIsGrantedOnce) {
    struct Case {
        std::int64_t amount;
        std::vector<std::string> followUps;
        std::int64_t stored;
    };
    // In order: nothing for a non-positive amount, one grant, then none again.
    const Case cases[] = {{0, {}, 0}, {-200, {}, 0}, {200, {"reward:200"}, 200}, {200, {}, 200}, {500, {}, 200}};
    // Once 200 is stored, neither a repeat of 200 nor a larger 500 changes it or triggers another
    // follow-up.
    for (const Case& c : cases) {
        followUps.clear();
        jnitest::callActivity("sendRewardcoins", "(J)V", static_cast<jlong>(c.amount));
        EXPECT_EQ(ZMSharedPrefs::getLong("FB_AUTH_REWARD", 0), c.stored) << c.amount << ": stored on the Java thread";
        EXPECT_TRUE(followUps.empty()) << c.amount << ": the grant waits for the main thread";
        harness.advance(0);
        EXPECT_EQ(followUps, c.followUps) << c.amount;
    }
    expectOnMainThread(followUpThreads);
}

TEST_F(NativeCallbacksFromJava, TheProfileRefreshRunsAtOnceInTheCallingThread) {
    jnitest::callActivity("sendRefreshFBGame", "()V");
    ASSERT_EQ(followUps, std::vector<std::string>{"profile"}) << "no hop: done before the call returned";
    EXPECT_NE(followUpThreads[0], mainThread);
    // Would run a second refresh if one had also been queued for the main thread; the count must
    // stay at 1.
    harness.advance(0);
    EXPECT_EQ(followUps.size(), 1u);
}

TEST_F(NativeCallbacksFromJava, AnOpponentFoundIsSeatedOnTheMainThread) {
    ProbeTable* table = showOnlineTable();
    JNIEnv* env = jnitest::env();
    jstring id = env->NewStringUTF("rival-7");
    // The doubled backslashes keep the string plain ASCII for NewStringUTF, which expects modified
    // UTF-8. The last two escapes are a surrogate pair for U+1F0A1 and must come out as the four
    // bytes F0 9F 82 A1 in the name checked below.
    jstring name = env->NewStringUTF("\\u0643\\u0631\\u064a\\u0645 \\ud83c\\udca1");  // Arabic, then a card
    // This is a real string holding the word NULL, not a null reference.
    jstring photo = env->NewStringUTF("NULL");
    jnitest::callActivity("sendInitGamePlay", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V", id, name,
                          photo, JNI_FALSE);
    // These references belong to the test's own thread, which has no Java method to return to that
    // would free them.
    for (jstring made : {id, name, photo}) env->DeleteLocalRef(made);
    EXPECT_TRUE(shared.opponentId.empty()) << "nothing changes before the main thread runs it";
    harness.advance(0);
    EXPECT_EQ(shared.opponentId, "rival-7");
    EXPECT_EQ(shared.opponentName, "\xd9\x83\xd8\xb1\xd9\x8a\xd9\x85 \xf0\x9f\x82\xa1");
    // With JNI_FALSE as the last argument the opponent goes first, and the deal order follows: the
    // rival, then "me" from SetUp.
    EXPECT_EQ(shared.firstPlayerId, "rival-7");
    EXPECT_EQ(shared.dealOrder, (std::vector<std::string>{"rival-7", "me"}));
    EXPECT_EQ(shared.opponentPhoto, "") << "\"NULL\" is no photo";
    EXPECT_EQ(table->calls, std::vector<std::string>{"initGamePlay"});
    expectOnMainThread(table->threads);
}

TEST_F(NativeCallbacksFromJava, MessagesReachTheOnlineTableOnTheMainThreadInOrder) {
    ProbeTable* table = showOnlineTable();
    JNIEnv* env = jnitest::env();
    jstring move = env->NewStringUTF("03_12");
    jstring arabic = env->NewStringUTF("\\u0633\\u0644\\u0627\\u0645");
    jnitest::callActivity("sendOnChatReceived", "(ILjava/lang/String;)V", 3, move);
    jnitest::callActivity("sendOnChatReceived", "(ILjava/lang/String;)V", 17, arabic);
    // The cast passes a null of the reference type that the signature names. It must reach the
    // table as an empty payload, noted as "5:".
    jnitest::callActivity("sendOnChatReceived", "(ILjava/lang/String;)V", 5, static_cast<jstring>(nullptr));
    for (jstring made : {move, arabic}) env->DeleteLocalRef(made);
    // All three messages are sent before the harness advances once, so the comparison below also
    // proves that waiting messages keep their order.
    EXPECT_TRUE(table->calls.empty()) << "nothing reaches the table off the main thread";
    harness.advance(0);
    EXPECT_EQ(table->calls, (std::vector<std::string>{"3:03_12", "17:\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", "5:"}));
    expectOnMainThread(table->threads);
}

TEST_F(NativeCallbacksFromJava, OnlineCallbacksWithoutAnOnlineTableChangeNothing) {
    engine::Scene* scene = engine::Scene::create();
    // Uses the same tag as the probe table, so finding a node under 2022 is not enough: this layer
    // is not a ZMOnlineTable.
    scene->addChild(engine::Layer::create(), 0, 2022);  // some other screen
    engine::Director::getInstance()->runWithScene(scene);
    JNIEnv* env = jnitest::env();
    jstring id = env->NewStringUTF("rival");
    jstring move = env->NewStringUTF("03_12");
    jnitest::callActivity("sendInitGamePlay", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V", id, id,
                          id, JNI_TRUE);
    jnitest::callActivity("sendOnChatReceived", "(ILjava/lang/String;)V", 3, move);
    for (jstring made : {id, move}) env->DeleteLocalRef(made);
    // Gives any queued work its chance to run; without this the checks below would pass even if
    // the callbacks did seat an opponent.
    harness.advance(0);
    EXPECT_TRUE(shared.opponentId.empty());
    EXPECT_TRUE(shared.dealOrder.empty());
}

}  // namespace
