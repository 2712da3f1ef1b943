/*
 * Checks the bridge that carries the game's calls over JNI to the Java host. ZMJNIHelper's static
 * functions go through the installed HostBridge, which finds the host method by name and
 * signature, converts the arguments and turns the answer back into C++ values. The test host
 * writes each call down as text, which takeCalls returns and empties, and gives the answers set
 * beforehand. Failures must end in an empty result and one error message, with no Java exception
 * left pending.
 */
#include "base/ZMJNIHelper.h"
#include "base/jni/HostBridge.h"
#include "base/jni/HostBridgeInstance.h"
#include "base/jni/NativeMethods.h"
#include "jni/test_vm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using ronda::jni::HostBridge;

// Every test ends with checked JNI having had nothing to say.
class HostBridgeTest : public ::testing::Test {
protected:
    // The host and the VM's messages are shared by all tests in the process, so answers, calls and
    // complaints left by an earlier one are dropped first.
    void SetUp() override {
        jnitest::clearHost();
        jnitest::takeVmMessages();
    }
    void TearDown() override {
        const std::string complaints = jnitest::takeVmMessages();
        // Runs after every test, so a misuse of JNI fails even a test whose own checks passed. The
        // text is cut to keep the output readable.
        EXPECT_TRUE(complaints.empty()) << "checked JNI complained:\n" << complaints.substr(0, 2000);
    }

    // A bridge of its own, with its errors collected.
    std::unique_ptr<HostBridge> bridgeFor(ronda::jni::HostClasses classes) {
        // The error handler holds `this`, so the bridge must not outlive the test. It is not
        // installed either: ZMJNIHelper keeps using the shared one.
        return std::make_unique<HostBridge>(jnitest::vm(), std::move(classes),
                                            [this](const std::string& message) { errors.push_back(message); });
    }
    std::vector<std::string> errors;
};

TEST_F(HostBridgeTest, EachOperationReachesItsHostMethodWithItsArguments) {
    HostBridge& host = *ronda::jni::hostBridge();
    struct Case {
        std::function<void()> call;
        std::string recorded;
    };
    // Some names differ between the two sides: openUrl calls openURL, saveToFile calls
    // saveToFileRaw and saveToFileBsq calls saveToFile. Mixing up the last two would hand base64
    // text to the method for raw content.
    const Case cases[] = {
        {[] { ZMJNIHelper::initQuickGame(); }, "initQuickGame()"},
        {[] { ZMJNIHelper::gameAction(10, 31, -2); }, "gameAction(10,31,-2)"},
        {[] { ZMJNIHelper::broadcast(3, "02_12"); }, "broadcast(3,\"02_12\")"},
        {[] { ZMJNIHelper::sysdatenow(); }, "sysdatenow()"},
        {[] { ZMJNIHelper::genUUIDRandom(); }, "genUUIDRandom()"},
        {[] { ZMJNIHelper::genNameRandom(); }, "genNameRandom()"},
        {[] { ZMJNIHelper::updatePlayerCoins("1250"); }, "updatePlayerCoins(\"1250\")"},
        {[] { ZMJNIHelper::nLoginFB(); }, "nLoginFB()"},
        {[] { ZMJNIHelper::nLogoutFB(); }, "nLogoutFB()"},
        {[] { ZMJNIHelper::consent(); }, "consent()"},
        {[] { ZMJNIHelper::isConnected(); }, "isConnected()"},
        {[] { ZMJNIHelper::isDebugMode(); }, "isDebugMode()"},
        {[] { ZMJNIHelper::getAdsNetworkKey(); }, "getAdsNetworkKey()"},
        {[] { ZMJNIHelper::openUrl("https://example.org/privacy"); }, "openURL(\"https://example.org/privacy\")"},
        {[] { ZMJNIHelper::removeDirectory("/data/Resources", false); }, "removeDirectory(\"/data/Resources\",false)"},
        {[] { ZMJNIHelper::saveToFile("img/a.png", "k1", "res1024", "img"); },
         "saveToFileRaw(\"img/a.png\",\"k1\",\"res1024\",\"img\")"},
        {[] { ZMJNIHelper::saveToFileBsq("b.png", "iVBORw0=", "res480", "cards"); },
         "saveToFile(\"b.png\",\"iVBORw0=\",\"res480\",\"cards\")"},
        {[&] { host.rateGame(); }, "rateGame()"},
        {[&] { host.moreGames(); }, "moreGames()"},
        {[&] { host.toFBPage(); }, "toFBPage()"},
        {[&] { host.nLoginFBIF(); }, "nLoginFBIF()"},
        {[&] { host.getFBImage("1007"); }, "getFBImage(\"1007\")"},
        {[&] { host.isInEEA(); }, "isInEEA()"},
        {[&] { host.isGooglePlayServicesAvailable(); }, "isGooglePlayServicesAvailable()"},
        {[&] { host.showBannerAd(); }, "showBannerAd()"},
        {[&] { host.loadBanner(); }, "loadBanner()"},
        {[&] { host.onONBluetooth(); }, "onONBluetooth()"},
        {[&] { host.answerLogCustom("a", "b", "c"); }, "answerLogCustom(\"a\",\"b\",\"c\")"},
        {[&] { host.fanonymous(); }, "fanonymous()"},
        {[&] { host.toParse("match", "won", "12"); }, "toParse(\"match\",\"won\",\"12\")"},
    };
    for (const Case& c : cases) {
        c.call();
        // Comparing the whole list also catches an operation that calls the host twice or calls a
        // second method. Taking the calls empties the record for the next case.
        EXPECT_EQ(jnitest::takeCalls(), std::vector<std::string>{c.recorded});
    }
}

TEST_F(HostBridgeTest, AnswersComeBackAsTheHostGaveThem) {
    // Answers are set as text and reach C++ as the type each host method returns, so "true"
    // becomes a boolean and the digits a long.
    jnitest::answer("sysdatenow", "1766563200123");
    jnitest::answer("genUUIDRandom", "5f0c-uuid");
    jnitest::answer("genNameRandom", "Karim");
    jnitest::answer("isConnected", "true");
    jnitest::answer("isDebugMode", "true");
    jnitest::answer("getAdsNetworkKey", "ads_net_b");
    jnitest::answer("openURL", "true");
    jnitest::answer("getFBImage", "aGVsbG8=");
    jnitest::answer("isInEEA", "true");
    // The value is far above the 32-bit range, so a cut to int on the way would show.
    EXPECT_EQ(ZMJNIHelper::sysdatenow(), 1766563200123);
    EXPECT_EQ(ZMJNIHelper::genUUIDRandom(), "5f0c-uuid");
    EXPECT_EQ(ZMJNIHelper::genNameRandom(), "Karim");
    EXPECT_TRUE(ZMJNIHelper::isConnected());
    EXPECT_TRUE(ZMJNIHelper::isDebugMode());
    EXPECT_EQ(ZMJNIHelper::getAdsNetworkKey(), "ads_net_b");
    EXPECT_TRUE(ZMJNIHelper::openUrl("https://example.org"));
    EXPECT_EQ(ronda::jni::hostBridge()->getFBImage("1"), "aGVsbG8=");
    EXPECT_TRUE(ronda::jni::hostBridge()->isInEEA());
    // The host's false answers stay false.
    jnitest::answer("isConnected", "false");
    EXPECT_FALSE(ZMJNIHelper::isConnected());
}

TEST_F(HostBridgeTest, AnEmptyAdsNetworkKeyFallsBack) {
    jnitest::answer("getAdsNetworkKey", "");
    EXPECT_EQ(ZMJNIHelper::getAdsNetworkKey(), "g_ads_network");
    // A host that answers null, and one without the method, fall back the same way.
    auto faulty = bridgeFor({"ronda/host/FaultyActivity", "", ""});
    EXPECT_EQ(faulty->getAdsNetworkKey(), "g_ads_network");
    // This class exists but has no such method, so here the lookup fails, while the bridge before
    // it gets an answer of null.
    auto without = bridgeFor({"ronda/host/RondaFiles", "", ""});
    EXPECT_EQ(without->getAdsNetworkKey(), "g_ads_network");
}

TEST_F(HostBridgeTest, AFailedLookupGivesTheEmptyResultAndNamesTheMethod) {
    auto host = bridgeFor({"ronda/host/FaultyActivity", "ronda/host/NoSuchUtility", ""});
    // The missing class is reported once, when the bridge is built. The empty third name adds no
    // error, so leaving a class out is allowed.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ronda/host/NoSuchUtility"), std::string::npos) << errors[0];
    struct Case {
        // Makes the call and tells whether its result was the empty one. Void operations have no
        // result, so the comma expression makes the call and then yields true.
        std::function<bool()> isEmpty;
        std::string named;  // the method and signature the error must name
    };
    // The lookup goes by exact signature: a method that returns int does not answer for "()J", and
    // one that is not static is not found as a static one. isConnected is the exception, as it is
    // found but throws.
    const Case cases[] = {
        {[&] { return host->genNameRandom().empty(); }, "genNameRandom()Ljava/lang/String;"},  // missing
        {[&] { return host->sysdatenow() == 0; }, "sysdatenow()J"},                            // returns int
        {[&] { return host->genUUIDRandom().empty(); }, "genUUIDRandom()Ljava/lang/String;"},  // not static
        {[&] { return (host->broadcast(3, "x"), true); }, "broadcast(ILjava/lang/String;)V"},  // not on the activity
        {[&] { return (host->gameAction(1, 2, 3), true); }, "gameAction(III)V"},              // argument short
        {[&] { return !host->isConnected(); }, "isConnected()Z"},                              // throws
        {[&] { return !host->removeDirectory("/x", false); }, "removeDirectory(Ljava/lang/String;Z)Z"},
        {[&] { return (host->fanonymous(), true); }, "fanonymous()V"},  // no analytics class
    };
    for (const Case& c : cases) {
        // Drops the error from building the bridge and those of earlier cases, so that the count
        // below belongs to this call.
        errors.clear();
        EXPECT_TRUE(c.isEmpty()) << c.named;
        // A pending exception makes most further JNI calls illegal, so the bridge has to clear it
        // before it returns.
        EXPECT_FALSE(jnitest::env()->ExceptionCheck()) << c.named;
        ASSERT_EQ(errors.size(), 1u) << c.named;
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
    }
    EXPECT_TRUE(jnitest::takeCalls().empty()) << "nothing reached a host method";
}

TEST_F(HostBridgeTest, TheThrownExceptionIsNamedInTheError) {
    auto host = bridgeFor({"ronda/host/FaultyActivity", "", ""});
    errors.clear();
    EXPECT_FALSE(host->isConnected());
    ASSERT_EQ(errors.size(), 1u);
    // The exception's class and its message must both be in the error, since the caller sees just
    // a false.
    EXPECT_NE(errors[0].find("IllegalStateException: no network service"), std::string::npos) << errors[0];
}

TEST_F(HostBridgeTest, ArabicAndSupplementaryTextCrossBothWays) {
    struct Case {
        std::string utf8;
        std::string escaped;  // the UTF-16 units the JVM holds
    };
    const Case cases[] = {
        {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", "\\u0645\\u0631\\u062d\\u0628\\u0627"},  // Arabic
        {"\xf0\x9f\x82\xa1 ok", "\\ud83c\\udca1 ok"},                                           // a playing card
        {"\xd8\xb1\xd9\x86\xd8\xaf\xd8\xa9 \xf0\x9f\x98\x80!", "\\u0631\\u0646\\u062f\\u0629 \\ud83d\\ude00!"},
        {std::string("a\0b", 3), "a\\u0000b"},  // NUL inside a text
        {"", ""},
    };
    for (const Case& c : cases) {
        ZMJNIHelper::broadcast(17, c.utf8);
        EXPECT_EQ(jnitest::takeCalls(), std::vector<std::string>{"broadcast(17,\"" + c.escaped + "\")"});
        // The same text now goes the other way: the host answers with the UTF-16 units and the
        // bridge must return the UTF-8 bytes.
        jnitest::answer("genNameRandom", c.escaped);
        EXPECT_EQ(ZMJNIHelper::genNameRandom(), c.utf8) << c.escaped;
        // Removes the genNameRandom call, which would otherwise stand before the broadcast of the
        // next round.
        jnitest::takeCalls();
    }
}

TEST_F(HostBridgeTest, LocalReferencesDoNotPileUpOverManyCalls) {
    // Checked JNI warns once a thread holds more local references than its frame's capacity;
    // the main thread never returns to Java, so every reference a call keeps would stay.
    jnitest::answer("genNameRandom", "\\u0645");
    for (int i = 0; i < 2000; ++i) {
        ZMJNIHelper::broadcast(3, "02_12");
        ZMJNIHelper::genNameRandom();
        ZMJNIHelper::sysdatenow();
        // Passes four strings in one call, so any argument reference that was kept would add up
        // quickly.
        ZMJNIHelper::saveToFile("p", "k", "s", "c");
    }
    // Four calls in each of 2000 rounds. A leak does not fail here but in TearDown, where the VM's
    // warnings are read.
    EXPECT_EQ(jnitest::takeCalls().size(), 8000u);
    // A thread the VM does not know is attached for its calls and keeps nothing either.
    std::thread engineThread([] {
        // Runs on one thread throughout, so a reference kept per call would pile up here as well,
        // until the thread is detached.
        for (int i = 0; i < 2000; ++i) ZMJNIHelper::genNameRandom();
    });
    engineThread.join();
    EXPECT_EQ(jnitest::takeCalls().size(), 2000u);
}

TEST_F(HostBridgeTest, EngineThreadsAreDetachedWhenTheyEnd) {
    // Counted before the threads start, because each of them is attached to the VM by its first
    // call.
    const int before = jnitest::liveThreads();
    std::vector<std::thread> engineThreads;
    for (int i = 0; i < 4; ++i) engineThreads.emplace_back([] { ZMJNIHelper::sysdatenow(); });
    // Detaching belongs to the end of a thread, so the count is compared after all four have been
    // joined.
    for (std::thread& thread : engineThreads) thread.join();
    EXPECT_EQ(jnitest::takeCalls().size(), 4u);
    EXPECT_EQ(jnitest::liveThreads(), before);
}

TEST_F(HostBridgeTest, WithoutABridgeOperationsGiveEmptyResults) {
    // Held here so that the same bridge can be put back below; the tests that follow call through
    // it.
    const auto installed = ronda::jni::hostBridge();
    ronda::jni::useHostBridge(nullptr);
    EXPECT_EQ(ZMJNIHelper::sysdatenow(), 0);
    EXPECT_EQ(ZMJNIHelper::genNameRandom(), "");
    EXPECT_FALSE(ZMJNIHelper::isConnected());
    // The fallback key does not depend on a bridge, unlike the other results, which are the empty
    // value of their type.
    EXPECT_EQ(ZMJNIHelper::getAdsNetworkKey(), "g_ads_network");
    ronda::jni::useHostBridge(installed);
    // Read after the bridge is back, which shows that the calls made without it were dropped and
    // not kept for later.
    EXPECT_TRUE(jnitest::takeCalls().empty());
}

TEST_F(HostBridgeTest, LoadingFailsLoudlyWithoutTheActivityOrItsNatives) {
    struct Case {
        std::string activity;
        std::string named;  // what the error must name
    };
    // The first class cannot be found at all. The second is found, but registering natives on a
    // class that does not declare them fails, so loading has to stop at a later step.
    const Case cases[] = {
        {"ronda/host/Missing", "ronda/host/Missing"},
        {"ronda/host/FaultyActivity", "registering the native callbacks failed"},  // declares no natives
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_EQ(ronda::jni::onLoad(jnitest::vm(), {c.activity, "", ""},
                                     [this](const std::string& message) { errors.push_back(message); }),
                  JNI_ERR);
        ASSERT_FALSE(errors.empty()) << c.activity;
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
        // Both failures raise a Java exception inside the VM, which must be cleared although
        // loading reports an error.
        EXPECT_FALSE(jnitest::env()->ExceptionCheck());
    }
    // The bridge loaded first is still the one in use.
    ZMJNIHelper::initQuickGame();
    // A failed load must not replace the installed bridge, so the call still arrives at the host.
    EXPECT_EQ(jnitest::takeCalls(), std::vector<std::string>{"initQuickGame()"});
}

}  // namespace
