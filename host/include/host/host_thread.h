#pragma once
// The host's own thread, on which it delivers most native callbacks, as a device host does
// from its threads. Tasks run one at a time, in the order posted.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace host {

class HostThread {
public:
    HostThread() = default;
    ~HostThread() { stop(); }
    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

    // Starts the thread; does nothing while it runs.
    void start();
    // Lets the running task finish, drops the tasks still queued and joins the thread.
    void stop();
    // False (and the task dropped) while the thread is not running.
    bool post(std::function<void()> task);

private:
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> tasks_;
    std::jthread thread_;
};

// The process's host thread.
HostThread& hostThread();

}  // namespace host
