#include "engine/main_thread_queue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::runPending() {
    std::unique_lock lock(mutex_);
    // Nearly every frame has nothing to run, and a deque allocates as soon as it is made.
    if (pending_.empty()) return;
    std::deque<std::function<void()>> batch;
    batch.swap(pending_);
    lock.unlock();
    for (auto& work : batch)
        if (work) work();
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

void MainThreadQueue::clear() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(pending_);
    }
}

}  // namespace engine
