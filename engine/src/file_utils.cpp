/*
 * Turns file names into full paths, reads files within a size limit, and creates and removes
 * directories. A relative name is looked for under the search paths and then the package
 * directory, and the place found is remembered until one of the settings changes. The settings,
 * the remembered places and their counters share one mutex, which is released before the file
 * system is touched. Removal is confined to the inside of the writable directory.
 */
#include "engine/file_utils.h"

#include "engine/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string homeDirectory() {
    // An empty HOME counts as unset; next comes the user database, then the current directory.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

std::string defaultWritableDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and must be ignored.
    if (xdg && *xdg == '/') return std::string(xdg) + "/ronda";
    return homeDirectory() + "/.local/share/ronda";
}

// Compares whole components, so "a/../b" is caught while "a..b" passes.
bool hasParentComponent(std::string_view name) {
    for (std::size_t start = 0; start <= name.size();) {
        // The min turns npos into the end of the name; npos + 1 would wrap to 0 and the loop would
        // never finish.
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// One stat of the place, without building a std::filesystem::path on the way.
bool existsAt(const std::string& path) {
    // stat follows links, so a dangling link does not exist here, and a directory counts as
    // existing.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// True when `inner` lies strictly below `outer`; both already canonical.
bool strictlyInside(const fs::path& inner, const fs::path& outer) {
    // Compared by component, not by character: "/a/bc" is not inside "/a/b".
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    // A trailing separator on `outer` shows up as one empty last element.
    if (o != outer.end() && !(std::next(o) == outer.end() && o->empty())) return false;
    // Nothing left means the same directory, and an empty element is only a trailing slash:
    // neither is strictly below.
    return i != inner.end() && !i->empty();
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

std::string FileUtils::resolveWritable() {
    std::lock_guard lock(mutex_);
    return writableOverride_.empty() ? defaultWritableDirectory() : writableOverride_;
}

std::string FileUtils::getWritablePath() {
    std::string dir = resolveWritable();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A failure is only logged; the path is returned all the same, so later writes there may fail.
    if (ec) log::error("cannot create the writable directory {}: {}", dir, ec.message());
    return withTrailingSlash(std::move(dir));
}

void FileUtils::setWritablePath(std::string_view directory) {
    std::lock_guard lock(mutex_);
    writableOverride_ = directory;
    ++writableVersion_;
    forgetFoundPathsLocked();
}

std::uint64_t FileUtils::getWritablePathVersion() const {
    std::lock_guard lock(mutex_);
    return writableVersion_;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(paths);
    forgetFoundPathsLocked();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

void FileUtils::setPackagePath(std::string_view directory) {
    std::lock_guard lock(mutex_);
    packagePath_ = directory;
    forgetFoundPathsLocked();
}

void FileUtils::forgetFoundPaths() {
    std::lock_guard lock(mutex_);
    forgetFoundPathsLocked();
}

std::uint64_t FileUtils::foundPathsGeneration() const {
    std::lock_guard lock(mutex_);
    return foundGeneration_;
}

// The caller must already hold mutex_. Raising the generation also stops a search still under way
// from storing what it found under the old settings.
void FileUtils::forgetFoundPathsLocked() const {
    foundPaths_.clear();
    ++foundGeneration_;
}

std::string FileUtils::getPackagePath() const {
    std::lock_guard lock(mutex_);
    return packagePath_;
}

bool FileUtils::isAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string FileUtils::fullPathForFilename(std::string_view filename) const {
    if (filename.empty()) return {};
    if (isAbsolutePath(filename)) {
        std::string path(filename);
        return existsAt(path) ? path : std::string();
    }
    std::string remembered;
    {
        std::lock_guard lock(mutex_);
        if (const auto found = foundPaths_.find(filename); found != foundPaths_.end()) remembered = found->second;
    }
    // One look at the remembered place, since the file may have been deleted since.
    if (!remembered.empty() && existsAt(remembered)) return remembered;

    std::vector<std::string> roots;
    std::string package;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        // The remembered place has gone stale, so it is dropped before the search starts again.
        if (!remembered.empty()) foundPaths_.erase(std::string(filename));
        roots = searchPaths_;
        package = packagePath_;
        // Read together with the roots, so that the number tells which settings this search used.
        generation = foundGeneration_;
    }
    if (hasParentComponent(filename)) return {};

    for (auto& root : roots) {
        // With package "/opt/g", the root "res" becomes "/opt/g/res"; without a package it stays
        // relative to the working directory.
        if (!isAbsolutePath(root) && !package.empty()) root = withTrailingSlash(package) + root;
    }
    // The package directory comes last, so a file in a search path wins over one of the same name
    // there.
    if (!package.empty()) roots.push_back(package);

    for (const auto& root : roots) {
        std::string candidate = withTrailingSlash(root) + std::string(filename);
        if (existsAt(candidate)) {
            std::lock_guard lock(mutex_);
            // If the settings changed during the unlocked search, say from generation 4 to 5, the
            // path is still returned but not remembered.
            if (generation == foundGeneration_) foundPaths_.emplace(filename, candidate);
            return candidate;
        }
    }
    return {};
}

// A file that is missing or cannot be read gives an empty string, just like an empty file.
std::string FileUtils::getStringFromFile(std::string_view filename) const {
    std::string text;
    readFile(fullPathForFilename(filename), text);
    return text;
}

// `bytes` is replaced only on success and `error` is written only on failure. A file of exactly
// maxBytes is accepted.
FileUtils::ReadStatus FileUtils::readFileStatus(const std::string& path, std::string& bytes, std::size_t maxBytes,
                                               std::string* error) {
    const auto fail = [error](ReadStatus status, std::string why) {
        if (error) *error = std::move(why);
        return status;
    };
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, so that the check for a
    // regular file below gets to reject it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        return fail(code == ENOENT || code == ENOTDIR ? ReadStatus::missing : ReadStatus::failed,
                    std::strerror(code));
    }
    // Closes the descriptor on every return below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(ReadStatus::failed, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail(ReadStatus::notRegular, "not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return fail(ReadStatus::tooLarge, fmt::format("larger than {} bytes", maxBytes));
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(ReadStatus::failed, std::strerror(errno));
        if (n == 0) break;
        // The file may grow while it is read.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes)
            return fail(ReadStatus::tooLarge, fmt::format("larger than {} bytes", maxBytes));
        text.append(buffer, static_cast<std::size_t>(n));
    }
    bytes = std::move(text);
    return ReadStatus::ok;
}

bool FileUtils::readFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    return readFileStatus(path, bytes, maxBytes) == ReadStatus::ok;
}

bool FileUtils::isFileExist(std::string_view filename) const {
    std::string path = fullPathForFilename(filename);
    std::error_code ec;
    // The lookup accepts directories too, so the kind is checked here.
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool FileUtils::createDirectory(std::string_view path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // A directory that was there already is a success, which the return value of
    // create_directories would not show.
    return !ec && fs::is_directory(path, ec);
}

bool FileUtils::removeDirectory(std::string_view path) {
    std::error_code ec;
    // Links and ".." are resolved first, so a link that leads out of the writable directory is
    // judged by where it points.
    const fs::path target = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return false;
    const fs::path writable = fs::weakly_canonical(fs::path(getWritablePath()), ec);
    if (ec || !strictlyInside(target, writable)) {
        log::warn("refusing to remove {}: not inside the writable directory", std::string(path));
        return false;
    }
    // Nothing to remove counts as done.
    if (!fs::exists(target, ec)) return true;
    if (!fs::is_directory(target, ec)) return false;
    fs::remove_all(target, ec);
    // Done even after an error, since remove_all may have deleted part of the tree.
    forgetFoundPaths();
    if (ec) log::error("cannot remove {}: {}", target.string(), ec.message());
    return !ec;
}

}  // namespace engine
