/*
 * Runs one log call per case under a given level and compares everything that reached stderr, so
 * an empty expected text means that nothing was written. The level is shared by the whole process
 * and is therefore put back at the end.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::log::Level;

// The call is held as a function so that it runs only once the level is set and stderr is
// captured.
struct LogCase {
    Level threshold;
    std::function<void()> write;
    const char* expected;  // what reaches stderr
};

TEST(Log, WritesOneTaggedLineAtOrAboveTheLevel) {
    const Level saved = engine::log::level();
    // Off ranks above Error, so the last case would pass a plain comparison with the Debug
    // threshold; it must still write nothing.
    const LogCase cases[] = {
        {Level::Info, [] { engine::log::info("dealt {} cards to {}", 3, "seat 1"); }, "[info] dealt 3 cards to seat 1\n"},
        {Level::Info, [] { engine::log::warn("missing {}", "a.png"); }, "[warn] missing a.png\n"},
        {Level::Info, [] { engine::log::error("no store"); }, "[error] no store\n"},
        {Level::Info, [] { engine::log::debug("quiet"); }, ""},
        {Level::Debug, [] { engine::log::debug("x={}", 1.5); }, "[debug] x=1.5\n"},
        {Level::Error, [] { engine::log::warn("quiet"); }, ""},
        {Level::Error, [] { engine::log::error("loud"); }, "[error] loud\n"},
        {Level::Off, [] { engine::log::error("quiet"); }, ""},
        {Level::Debug, [] { engine::log::write(Level::Off, "never a line"); }, ""},
    };
    for (const LogCase& c : cases) {
        engine::log::setLevel(c.threshold);
        testing::internal::CaptureStderr();
        c.write();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << static_cast<int>(c.threshold);
    }
    engine::log::setLevel(saved);
}

}  // namespace
