// The data-directory lock between processes: taken by the first, refused to the second, and
// free again once the first has ended, whether it ended normally or was killed.
#include "host/data_directory_lock.h"
#include "lock_holder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Outcome = host::DataDirectoryLock::Outcome;

class DataDirectoryLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ronda-lock-XXXXXX";
        directory = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(directory); }
    fs::path directory;
};

TEST_F(DataDirectoryLockTest, OneProcessHoldsItUntilItEnds) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the first process is killed" : "the first process ends");
        LockHolder first(directory);
        ASSERT_TRUE(first.holding());
        {
            const host::DataDirectoryLock second(directory);
            EXPECT_EQ(second.outcome(), Outcome::HeldByAnother);
        }
        first.end(killed);
        const host::DataDirectoryLock next(directory);
        EXPECT_EQ(next.outcome(), Outcome::Held);
        EXPECT_TRUE(fs::exists(directory / host::DataDirectoryLock::kFileName));
    }
}

TEST_F(DataDirectoryLockTest, ADirectoryWithoutRoomForTheLockSaysWhy) {
    const host::DataDirectoryLock lock(directory / "missing");
    EXPECT_EQ(lock.outcome(), Outcome::Unavailable);
    EXPECT_NE(lock.error().find((directory / "missing" / "ronda.lock").string()), std::string::npos) << lock.error();
}

}  // namespace
