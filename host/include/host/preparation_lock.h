#pragma once
// Held while one launch checks and makes the first-run copy, so that two launches on the same
// data directory never copy at once: without it a second launch that starts during the copy
// sees the new resource version with no marker yet, removes "Resources" and so deletes the
// files the first launch is about to load. The second launch waits here and then finds the
// copy finished. The lock is the writable directory's "Resources.lock" (outside "Resources",
// which the copy removes); the system releases it when its holder exits, even by a crash.

namespace host {

class PreparationLock {
public:
    // Waits until the lock is held; without a lock file (a read-only directory) it goes on
    // unlocked, and held() says so.
    PreparationLock();
    ~PreparationLock();
    PreparationLock(const PreparationLock&) = delete;
    PreparationLock& operator=(const PreparationLock&) = delete;

    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace host
