#include "host/call_record.h"
#include "host/consent_and_store.h"
#include "host/online.h"
#include "host/sign_in.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <functional>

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
    EXPECT_EQ(host::recordedHostCalls(), expected);
}

TEST_F(EntryPointsTest, TheRecordKeepsTheLatestCalls) {
    const auto level = engine::log::level();
    engine::log::setLevel(engine::log::Level::Warn);  // a thousand info lines say nothing
    for (std::size_t i = 0; i <= host::kMaxRecordedCalls; ++i) host::broadcast(3, std::to_string(i));
    engine::log::setLevel(level);
    const auto calls = host::recordedHostCalls();
    ASSERT_EQ(calls.size(), host::kMaxRecordedCalls);
    EXPECT_EQ(calls.front().arguments[1], "1");
    EXPECT_EQ(calls.back().arguments[1], std::to_string(host::kMaxRecordedCalls));
}

}  // namespace
