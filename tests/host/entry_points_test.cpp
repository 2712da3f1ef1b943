/*
 * Checks that calls from the game to its host are recorded as a name with its arguments as text,
 * and that the online ones also go to a transport while one is installed. The record and the
 * installed transport are shared by the whole process. The fixture therefore clears the record
 * before and after each test, and the transport test takes out the one it put in.
 */
#include "host/call_record.h"
#include "host/consent_and_store.h"
#include "host/online.h"
#include "host/sign_in.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class EntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override { host::clearRecordedHostCalls(); }
    void TearDown() override { host::clearRecordedHostCalls(); }
};

TEST_F(EntryPointsTest, EachOperationIsRecordedWithItsArguments) {
    struct Case {
        std::function<void()> call;
        host::HostCall recorded;
    };
    // Numbers are recorded as decimal text. An empty text still counts as an argument, so
    // broadcast(15, "") records two, while a call without parameters records an empty list.
    const Case cases[] = {
        {host::initQuickGame, {"initQuickGame", {}}},
        {[] { host::gameAction(10, 31, 9); }, {"gameAction", {"10", "31", "9"}}},
        {[] { host::gameAction(1, 0, 0); }, {"gameAction", {"1", "0", "0"}}},
        {[] { host::broadcast(3, "01_12"); }, {"broadcast", {"3", "01_12"}}},
        {[] { host::broadcast(15, ""); }, {"broadcast", {"15", ""}}},
        {host::nLoginFB, {"nLoginFB", {}}},
        {host::nLogoutFB, {"nLogoutFB", {}}},
        {host::consent, {"consent", {}}},
        {host::rateGame, {"rateGame", {}}},
    };
    std::vector<host::HostCall> expected;
    for (const auto& c : cases) {
        c.call();
        expected.push_back(c.recorded);
    }
    // Comparing the whole list also catches an extra call or a changed order.
    EXPECT_EQ(host::recordedHostCalls(), expected);
}

TEST_F(EntryPointsTest, TheRecordKeepsTheLatestCalls) {
    const auto level = engine::log::level();
    engine::log::setLevel(engine::log::Level::Warn);  // a thousand info lines say nothing
    // The `<=` makes one call more than the record holds, numbered from 0. Call 0 drops out, which
    // leaves "1" at the front and the limit itself at the back.
    for (std::size_t i = 0; i <= host::kMaxRecordedCalls; ++i) host::broadcast(3, std::to_string(i));
    engine::log::setLevel(level);
    const auto calls = host::recordedHostCalls();
    ASSERT_EQ(calls.size(), host::kMaxRecordedCalls);
    EXPECT_EQ(calls.front().arguments[1], "1");
    EXPECT_EQ(calls.back().arguments[1], std::to_string(host::kMaxRecordedCalls));
}

TEST_F(EntryPointsTest, AnInstalledTransportCarriesTheOnlineCallsUntilItIsReplaced) {
    struct RecordingTransport : host::OnlineTransport {
        std::vector<std::string> calls;
        void initQuickGame() override { calls.push_back("search"); }
        void gameAction(int code, int a, int b) override {
            calls.push_back("action " + std::to_string(code) + " " + std::to_string(a) + " " + std::to_string(b));
        }
        void broadcast(int type, std::string_view text) override {
            // The text is copied because a string_view does not own its characters, and the list
            // is read after the call has returned.
            calls.push_back("send " + std::to_string(type) + " " + std::string(text));
        }
    };
    EXPECT_FALSE(host::onlineTransportInstalled());
    auto transport = std::make_shared<RecordingTransport>();
    EXPECT_EQ(host::installOnlineTransport(transport), nullptr);
    EXPECT_TRUE(host::onlineTransportInstalled());
    host::initQuickGame();
    host::gameAction(10, 31, 9);
    host::broadcast(3, "01_12");
    // Installing returns the transport that was there before: null the first time, this one now.
    // The broadcast that follows is missing from its list but is the fourth call in the record.
    EXPECT_EQ(host::installOnlineTransport(nullptr), transport);
    host::broadcast(15, "");
    EXPECT_EQ(transport->calls, (std::vector<std::string>{"search", "action 10 31 9", "send 3 01_12"}));
    EXPECT_EQ(host::recordedHostCalls().size(), 4u);  // recorded with or without a transport
}

}  // namespace
