/*
 * Holds an exclusive lock on a file in the data directory for the object's lifetime, so a second
 * process can tell that the directory is in use. Closing the descriptor releases the lock; the
 * file itself stays.
 */
#include "host/data_directory_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& directory) {
    const std::filesystem::path file = directory / kFileName;
    // Close-on-exec: programs the game starts (a browser, the account tools) must not keep it.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        outcome_ = Outcome::Held;
        return;
    }
    // Saved first, as close() may overwrite errno.
    const int cause = errno;
    ::close(fd_);
    fd_ = -1;
    if (cause == EWOULDBLOCK) {
        outcome_ = Outcome::HeldByAnother;
    } else {
        error_ = file.string() + ": " + std::strerror(cause);
    }
}

DataDirectoryLock::~DataDirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace host
