#include "host/host_thread.h"

namespace host {

void HostThread::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

void HostThread::stop() {
    std::jthread thread;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(thread_);
        dropped.swap(tasks_);
    }
    // Each thread has its own stop request, so a start() right after this cannot revive it.
    thread.request_stop();
    if (thread.joinable()) thread.join();
    // `dropped` is destroyed here, outside the lock: a task's captures may run code when they go.
}

bool HostThread::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return false;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void HostThread::run(std::stop_token stop) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !tasks_.empty(); });
            if (stop.stop_requested()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

HostThread& hostThread() {
    static HostThread instance;
    return instance;
}

}  // namespace host
