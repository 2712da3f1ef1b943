#pragma once
// Where the game's files are: the writable directory (the store, the copied assets), the
// search paths the assets are looked up through, and the package directory that is always
// the last place looked. Thread-safe: the host copies assets from its own thread.
//
// A relative name once found is remembered with its full path until the search paths, the
// package directory or the writable directory change, a directory is removed, or the host
// writes an asset (forgetFoundPaths); a remembered file that has gone is looked up afresh,
// and a name not found is looked up again every time, so a file copied in later is seen.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // The writable directory with a trailing '/', created on demand. On the desktop it is
    // $XDG_DATA_HOME/ronda, or ~/.local/share/ronda when that variable is unset or relative.
    std::string getWritablePath();
    // Points the writable directory elsewhere (tests, a command-line flag); empty restores
    // the default.
    void setWritablePath(std::string_view directory);
    // Changes at every setWritablePath, so that what lives in the writable directory (the
    // store) can tell that it moved.
    std::uint64_t getWritablePathVersion() const;

    // Replaces the search paths. A relative entry is taken relative to the package directory.
    void setSearchPaths(std::vector<std::string> paths);
    std::vector<std::string> getSearchPaths() const;
    void setPackagePath(std::string_view directory);
    std::string getPackagePath() const;

    // An absolute name as it is when it exists; a relative name through the search paths in
    // order and then the package directory. Empty when nothing is found, and for a relative
    // name with a ".." component (it could leave its search root).
    std::string fullPathForFilename(std::string_view filename) const;
    // Drops the remembered full paths; whoever writes a file that the search paths can reach
    // calls it, since a new file may hide one found further down the search paths.
    void forgetFoundPaths();
    // Changes whenever the remembered full paths are dropped (by forgetFoundPaths or by any
    // change of the places above), so that a caller can remember what it found until then.
    std::uint64_t foundPathsGeneration() const;
    // The whole file, found as above, as bytes; empty when it cannot be read.
    std::string getStringFromFile(std::string_view filename) const;
    // True when the name resolves to a regular file.
    bool isFileExist(std::string_view filename) const;

    static bool isAbsolutePath(std::string_view path);
    // Files of the game are small; anything larger is refused rather than read into memory.
    static constexpr std::size_t kMaxReadBytes = 64u * 1024 * 1024;
    enum class ReadStatus { ok, missing, notRegular, tooLarge, failed };
    // Reads the regular file at `path` into `bytes`; on anything but `ok`, `bytes` is untouched
    // and `error` (when given) says why. The file is opened without blocking, so a FIFO or a
    // device in its place is refused instead of hanging the caller; `failed` covers the errors
    // of an existing file (no permission, EIO, no file descriptor left).
    static ReadStatus readFileStatus(const std::string& path, std::string& bytes,
                                     std::size_t maxBytes = kMaxReadBytes, std::string* error = nullptr);
    // The same, true only for `ok`.
    static bool readFile(const std::string& path, std::string& bytes, std::size_t maxBytes = kMaxReadBytes);
    bool createDirectory(std::string_view path);
    // Removes a directory and everything under it. Only directories strictly inside the
    // writable directory are removed; anything else is refused and returns false.
    bool removeDirectory(std::string_view path);

private:
    FileUtils() = default;
    std::string resolveWritable();
    // With mutex_ held.
    void forgetFoundPathsLocked() const;

    // Looks names up by string_view without making a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    mutable std::mutex mutex_;
    std::string writableOverride_;
    std::uint64_t writableVersion_ = 0;
    std::vector<std::string> searchPaths_;
    std::string packagePath_;
    // Relative names found, with their full paths; the generation changes whenever they are
    // dropped, so a lookup that raced with a change does not store what it found before it.
    mutable std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> foundPaths_;
    mutable std::uint64_t foundGeneration_ = 0;
};

}  // namespace engine
