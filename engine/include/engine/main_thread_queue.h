#pragma once
// Work handed to the main thread. Any thread may post; the main thread runs the queue at the
// start of a frame, in the order posted. Work posted while the queue runs (from the main
// thread or elsewhere) waits for a later pass.

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
public:
    void post(std::function<void()> work);
    // Runs everything posted before the call, oldest first.
    void runPending();
    bool empty() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};

}  // namespace engine
