#include "engine/main_thread_queue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
    hasPending_.store(true, std::memory_order_release);
}

void MainThreadQueue::runPending() {
    // Work posted after this look waits for the next pass, as if posted after the call.
    if (empty()) return;
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
        hasPending_.store(false, std::memory_order_relaxed);
    }
    for (auto& work : batch)
        if (work) work();
}

void MainThreadQueue::clear() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(pending_);
        hasPending_.store(false, std::memory_order_relaxed);
    }
}

}  // namespace engine
