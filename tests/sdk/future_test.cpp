/*
 * Checks the link between a promise, which settles an outcome, and the futures that observe it,
 * within one thread and across two. Promise copies share one outcome: the first complete or fail
 * decides it, and losing the last copy unsettled counts as a failure. Completions follow the same
 * rule and run at most once.
 */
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
    // The lambda takes its own copy of the promise, and that copy settles the future held here.
    std::thread worker([promise] { promise.complete(true); });
    EXPECT_EQ(future.wait(), FutureStatus::Complete);
    EXPECT_TRUE(future.result());
    // The wait can return while the thread is still finishing, and destroying a joinable
    // std::thread ends the program.
    worker.join();
}

TEST(Future, TheFirstOutcomeStays) {
    Promise<bool> promise;
    promise.fail("no network");
    promise.complete(true);
    EXPECT_EQ(promise.future().status(), FutureStatus::Failed);
    EXPECT_EQ(promise.future().error(), "no network");
    // A failed future can still be asked for its result and gives false, not the late true.
    EXPECT_FALSE(promise.future().result());
}

TEST(Future, FailsWhenEveryPromiseCopyGoesAwayUnsettled) {
    Future<void> future;
    {
        // The optional lets the first promise be destroyed in mid-scope, while its copy lives on.
        std::optional<Promise<void>> promise(std::in_place);
        future = promise->future();
        Promise<void> copy = *promise;
        promise.reset();
        EXPECT_EQ(future.status(), FutureStatus::Pending);  // one copy still holds it
    }
    // The copy died with the block above; unless that settles the future, this wait would never
    // return.
    EXPECT_EQ(future.wait(), FutureStatus::Failed);
    EXPECT_FALSE(future.error().empty());
}

TEST(Future, CompletionRunsOnceOnTheSettlingThreadOrAtOnceWhenAlreadySettled) {
    Promise<int> promise;
    const Future<int> future = promise.future();
    // These variables need no lock: the worker writes them, and this thread reads them only before
    // the worker starts or after join.
    std::thread::id ranOn;
    int runs = 0, seen = 0;
    future.onCompletion([&](const Future<int>& settled) {
        ++runs;
        seen = settled.result();
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(runs, 0) << "nothing before the outcome";
    std::thread worker([promise] {
        promise.complete(7);
        promise.fail("late");  // a second outcome runs nothing again
    });
    // The id has to be taken before join, since a joined thread object reports an empty id.
    const std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(ranOn, workerId);

    bool ranAtOnce = false;
    future.onCompletion([&](const Future<int>& settled) { ranAtOnce = settled.status() == FutureStatus::Complete; });
    EXPECT_TRUE(ranAtOnce) << "an already settled future runs the completion in the call";

    bool ranForInvalid = false;
    // An invalid future has no outcome to wait for, so its completion is not called.
    Future<int>().onCompletion([&](const Future<int>&) { ranForInvalid = true; });
    EXPECT_FALSE(ranForInvalid);
}
