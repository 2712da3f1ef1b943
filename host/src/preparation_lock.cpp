/*
 * Holds an exclusive flock on a .lock file beside the resources directory for the object's
 * lifetime. The constructor blocks while another holder has it; if opening or locking fails, it
 * logs a warning and construction still completes.
 */
#include "host/preparation_lock.h"

#include "host/resource_paths.h"

#include "engine/log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

PreparationLock::PreparationLock() {
    const std::string file = resourcesDirectory().string() + ".lock";
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        engine::log::warn("host: cannot open {} ({}); preparing without the lock", file, std::strerror(errno));
        return;
    }
    int result;
    // A signal can interrupt the blocking flock with EINTR, which just means the wait has to be
    // started again.
    while ((result = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    held_ = result == 0;
    if (!held_) engine::log::warn("host: cannot lock {} ({})", file, std::strerror(errno));
}

PreparationLock::~PreparationLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace host
