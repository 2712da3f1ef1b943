// Work posted from host threads runs on the main thread, in order, at the start of a frame.

#include "engine_fixture.h"

#include "engine/actions_instant.h"

#include <atomic>
#include <map>
#include <thread>

namespace engine::test {
namespace {

using MainThreadQueueTest = EngineTest;

Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }

TEST_F(MainThreadQueueTest, WorkFromSeveralThreadsRunsOnTheMainThreadInPostedOrder) {
    constexpr int kThreads = 4, kEach = 500;
    const auto mainThread = std::this_thread::get_id();
    std::map<int, std::vector<int>> seen;  // touched only on the main thread
    bool allOnMain = true;
    std::atomic<int> posted{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t) {
        hosts.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                scheduler().performFunctionInMainThread([&, t, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                    seen[t].push_back(i);
                });
                ++posted;
            }
        });
    }
    // Frames run while the hosts post.
    while (posted.load() < kThreads * kEach) harness.advance(1.0 / 60);
    for (auto& host : hosts) host.join();
    harness.advance(0);

    EXPECT_TRUE(allOnMain);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads));
    std::vector<int> inOrder(kEach);
    for (int i = 0; i < kEach; ++i) inOrder[i] = i;
    for (const auto& [thread, values] : seen) EXPECT_EQ(values, inOrder) << "thread " << thread;
}

TEST_F(MainThreadQueueTest, WorkQueuedFromTheMainThreadRunsOnALaterPass) {
    Node* node = addNode();
    node->runAction(CallFunc::create([this] {
        note("callback");
        scheduler().performFunctionInMainThread([this] {
            note("queued from the callback");
            scheduler().performFunctionInMainThread([this] { note("queued from the queue"); });
        });
    }));
    harness.advance(0);
    EXPECT_EQ(notes, (std::vector<std::string>{"0.0000 callback"}));
    harness.advance(0.5, 0.5);
    harness.advance(0.5, 0.5);
    // Each pass runs at the start of a frame, before that frame's time passes.
    EXPECT_EQ(notes, (std::vector<std::string>{"0.0000 callback", "0.0000 queued from the callback",
                                               "0.5000 queued from the queue"}));
}

}  // namespace
}  // namespace engine::test
