#pragma once
// One game per data directory: a copy holds an exclusive lock on the file "ronda.lock" in it
// for as long as it runs, so that a second copy started on the same directory can tell and
// stop before it prepares (and removes) resources the first copy is drawing from. The system
// drops the lock when the holder ends, even when it crashes, so no stale lock outlives it.

#include <filesystem>
#include <string>

namespace host {

class DataDirectoryLock {
public:
    enum class Outcome {
        Held,             // this process holds the lock
        HeldByAnother,    // another process holds it
        Unavailable,      // the lock file cannot be opened or locked; `error()` says why
    };

    static constexpr const char* kFileName = "ronda.lock";

    // Tries once, without waiting, to take the lock of `directory` (which must exist).
    explicit DataDirectoryLock(const std::filesystem::path& directory);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    Outcome outcome() const { return outcome_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unavailable;
    std::string error_;
};

}  // namespace host
