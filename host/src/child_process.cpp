/*
 * Starts programs as child processes and collects their exit status, so that none stays behind as
 * a zombie. A started child is handed to a single background thread, which polls its children and
 * sleeps while there are none. The list of children and the thread handle are shared under one
 * mutex.
 */
#include "host/child_process.h"

#include "engine/log.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <stop_token>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace host {
namespace {

// Children are few (one per opened page) and short-lived, so the reaper checks them a few
// times a second instead of taking over SIGCHLD, which belongs to the whole process.
class Reaper {
public:
    ~Reaper() { stop(); }

    // The thread is started with the first child, and again with the first one after a stop.
    void adopt(pid_t pid) {
        std::lock_guard lock(mutex_);
        children_.push_back(pid);
        if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
        wake_.notify_all();
    }

    void waitAll() {
        std::unique_lock lock(mutex_);
        // Also returns when stop() empties the list, even if those children are still running.
        reaped_.wait(lock, [this] { return children_.empty(); });
    }

    void stop() {
        std::jthread thread;
        {
            std::lock_guard lock(mutex_);
            // Moved out under the lock but joined after its release: run() needs the mutex to
            // finish, so joining with it held would deadlock.
            thread = std::move(thread_);
            children_.clear();
        }
        reaped_.notify_all();
        thread.request_stop();
        if (thread.joinable()) thread.join();
    }

private:
    void run(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        while (!stop.stop_requested()) {
            std::erase_if(children_, [](pid_t pid) {
                pid_t result;
                // WNOHANG gives 0 for a child still running, which keeps it in the list without
                // blocking the others.
                do result = ::waitpid(pid, nullptr, WNOHANG);
                while (result < 0 && errno == EINTR);
                // Ended and reaped, or no longer ours to reap.
                return result == pid || result < 0;
            });
            reaped_.notify_all();
            if (children_.empty()) {
                wake_.wait(lock, stop, [this] { return !children_.empty(); });
            } else {
                // The predicate is never true, so a newly adopted child does not cut the pause
                // short; only the time-out or a stop request does.
                wake_.wait_for(lock, stop, std::chrono::milliseconds(200), [] { return false; });
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable reaped_;
    std::vector<pid_t> children_;
    std::jthread thread_;
};

Reaper& reaper() {
    static Reaper instance;
    return instance;
}

}  // namespace

std::optional<pid_t> spawnReaped(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return std::nullopt;
    std::vector<char*> arguments;
    for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    pid_t pid = 0;
    // Looks the program up in PATH and returns the error number itself instead of setting errno.
    const int error = ::posix_spawnp(&pid, arguments.front(), nullptr, nullptr, arguments.data(), environ);
    if (error != 0) {
        engine::log::warn("host: cannot start {:?}: {}", argv.front(), std::strerror(error));
        return std::nullopt;
    }
    reaper().adopt(pid);
    // The child may already have ended and been reaped, so the number need not name it any longer.
    return pid;
}

void waitForReapedChildren() { reaper().waitAll(); }

void stopReaping() { reaper().stop(); }

}  // namespace host
