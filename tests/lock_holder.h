#pragma once
// A child process that holds the data-directory lock of a directory until it is let go or
// killed: the first copy of the game, for tests of what a second copy does.

#include "host/data_directory_lock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

class LockHolder {
public:
    // Returns once the child holds the lock (or has failed to, which `holding()` tells).
    explicit LockHolder(const std::filesystem::path& directory) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const host::DataDirectoryLock lock(directory);
            const char held = lock.outcome() == host::DataDirectoryLock::Outcome::Held ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            char any;
            (void)!::read(release[0], &any, 1);  // until the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        releaseFd_ = release[1];
        char held = 'n';
        holding_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() { end(false); }

    bool holding() const { return holding_; }

    // Lets the child end normally, or kills it; returns once it is gone.
    void end(bool kill) {
        if (pid_ <= 0) return;
        if (kill) ::kill(pid_, SIGKILL);
        ::close(releaseFd_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int releaseFd_ = -1;
    bool holding_ = false;
};
