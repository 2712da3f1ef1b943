#pragma once
// Work handed to the main thread. Any thread may post; the main thread runs the queue at the
// start of a frame, in the order posted. Work posted while the queue runs (from the main
// thread or elsewhere) waits for a later pass.

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
public:
    void post(std::function<void()> work);
    // Runs everything posted before the call, oldest first.
    void runPending();
    bool empty() const { return !hasPending_.load(std::memory_order_acquire); }
    void clear();

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    // Whether pending_ holds work; changed only under the lock. Nearly every frame finds
    // nothing posted, and reading it spares that frame the lock.
    std::atomic<bool> hasPending_{false};
};

}  // namespace engine
