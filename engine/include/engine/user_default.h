#pragma once
// The persistent key/value store: booleans, integers and strings, where a string may hold
// any byte (0 included). It lives in one file of the writable directory.
//
// Every write reaches the disk before it returns, atomically (a temporary file is written,
// synced and renamed over the store), so a crash leaves either the old store or the new one.
// A value written again as it is stored, with nothing pending, is on the disk already and
// writes nothing (the tables store the same choices at every match).
// A write that fails (a full disk, a read-only directory) keeps the value in memory, is
// reported by hasUnsavedChanges() and is tried again at the next write and at flush().
// A store file that was read and does not parse (or is not a regular file at all) is set aside
// as "<file>.corrupt-<time>" and the store starts empty. One that exists but cannot be read
// (no permission, EIO, no file descriptor left) is left untouched: loadError() says why, and
// every write is refused so that the unread values are never overwritten.
// Reads and writes are safe from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.store";

    // Asked at every frame (through hasUnsavedChanges), so answered inline.
    static UserDefault* getInstance() {
        static UserDefault instance;
        return &instance;
    }

    // Values are kept as text ("true"/"false", decimal). A missing key, or a value that does
    // not read as the asked type, gives the default; reading never writes.
    bool getBoolForKey(std::string_view key, bool defaultValue = false);
    int getIntegerForKey(std::string_view key, int defaultValue = 0);
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {});

    // False when the value did not reach the disk (it is still kept in memory, see above).
    bool setBoolForKey(std::string_view key, bool value);
    bool setIntegerForKey(std::string_view key, int value);
    bool setStringForKey(std::string_view key, std::string_view value);

    // Reads, changes and writes one value under a single lock, so that no other write can
    // slip in between. `change` gets the stored value (null when missing) and returns the new
    // one; the new value is returned. Keep `change` short and free of calls into the store.
    std::string updateStringForKey(std::string_view key,
                                   const std::function<std::string(const std::string* stored)>& change);

    // Writes what an earlier failed write left in memory; true when the store on disk holds
    // every value (nothing was pending, or the retry succeeded).
    bool flush();
    // Whether some value is only in memory because its write failed. The tables ask at every
    // frame: nothing pending needs neither the lock nor a look at where the store lives, since
    // a store read anew starts with nothing pending too.
    bool hasUnsavedChanges() { return unsaved_.load(std::memory_order_acquire) && unsavedInCurrentStore(); }
    // Copies the store file as it is on disk to "<file>.<label>-<time>" and returns that path
    // (empty, with a log line, when there is no file or the copy failed). For a store that is
    // about to be written by a program that cannot read its values.
    std::string keepCopy(std::string_view label);

    // Why the store file could not be read (empty when it was read, or there was none); while
    // it is set nothing is written.
    std::string loadError();

    // Reopens the store from `directory` (tests); empty goes back to the writable directory,
    // which the store then follows when FileUtils::setWritablePath moves it.
    void setDirectory(std::string_view directory);
    std::string filePath();

private:
    UserDefault() = default;
    void ensureLoaded();
    bool unsavedInCurrentStore();
    void load();
    void setAside(const std::string& reason);
    std::string freeNameBeside(std::string_view label) const;
    bool set(std::string_view key, std::string value);
    // With mutex_ held: whether the file already holds `value` for `key`.
    bool alreadyStored(std::string_view key, const std::string& value) const;
    // With mutex_ held: writes values_ and records whether it failed.
    bool saveLocked();
    bool save() const;

    std::mutex mutex_;
    bool loaded_ = false;
    std::uint64_t loadedWritableVersion_ = 0;
    std::string directory_;  // empty: the writable directory
    std::string path_;
    std::map<std::string, std::string, std::less<>> values_;
    // Written with mutex_ held; read without it by hasUnsavedChanges() when it is false.
    std::atomic<bool> unsaved_{false};
    std::string loadError_;
};

}  // namespace engine
