// The host clock of the coin timers: a replacement clock, and an offset over whichever clock runs.
#include "host/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(HostClock, AnOffsetMovesTheReplacementAndTheSystemClock) {
    host::setClock([] { return std::int64_t{1'000}; });
    EXPECT_EQ(host::sysdatenow(), 1'000);
    host::setClockOffset(86'400'000);
    EXPECT_EQ(host::sysdatenow(), 86'401'000);

    host::setClock({});
    using namespace std::chrono;
    const std::int64_t system = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(host::sysdatenow() - system), 86'400'000.0, 5'000.0);
    host::setClockOffset(0);
    EXPECT_NEAR(static_cast<double>(host::sysdatenow() - system), 0.0, 5'000.0);
}

}  // namespace
