#include "sdk/future.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using sdk::Future;
using sdk::FutureStatus;
using sdk::Promise;

TEST(Future, DefaultAndReleasedFuturesAreInvalid) {
    Future<bool> none;
    EXPECT_EQ(none.status(), FutureStatus::Invalid);
    EXPECT_EQ(none.wait(), FutureStatus::Invalid);

    Promise<bool> promise;
    Future<bool> future = promise.future();
    EXPECT_EQ(future.status(), FutureStatus::Pending);
    future.release();
    EXPECT_EQ(future.status(), FutureStatus::Invalid);
}

TEST(Future, WaitReturnsWhenAnotherThreadCompletes) {
    Promise<bool> promise;
    Future<bool> future = promise.future();
    std::thread worker([promise] { promise.complete(true); });
    EXPECT_EQ(future.wait(), FutureStatus::Complete);
    EXPECT_TRUE(future.result());
    worker.join();
}

TEST(Future, TheFirstOutcomeStays) {
    Promise<bool> promise;
    promise.fail("no network");
    promise.complete(true);
    EXPECT_EQ(promise.future().status(), FutureStatus::Failed);
    EXPECT_EQ(promise.future().error(), "no network");
    EXPECT_FALSE(promise.future().result());
}

TEST(Future, FailsWhenEveryPromiseCopyGoesAwayUnsettled) {
    Future<void> future;
    {
        std::optional<Promise<void>> promise(std::in_place);
        future = promise->future();
        Promise<void> copy = *promise;
        promise.reset();
        EXPECT_EQ(future.status(), FutureStatus::Pending);  // one copy still holds it
    }
    EXPECT_EQ(future.wait(), FutureStatus::Failed);
    EXPECT_FALSE(future.error().empty());
}
