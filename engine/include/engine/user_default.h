#pragma once
// The persistent key/value store: booleans, integers and strings, where a string may hold
// any byte (0 included). It lives in one file of the writable directory.
//
// Every write reaches the disk before it returns, atomically (a temporary file is written,
// synced and renamed over the store), so a crash leaves either the old store or the new one.
// A store file that cannot be read is set aside as "<file>.corrupt-<time>" and the store
// starts empty. Reads and writes are safe from any thread.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.store";

    static UserDefault* getInstance();

    // Values are kept as text ("true"/"false", decimal). A missing key, or a value that does
    // not read as the asked type, gives the default; reading never writes.
    bool getBoolForKey(std::string_view key, bool defaultValue = false);
    int getIntegerForKey(std::string_view key, int defaultValue = 0);
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {});

    void setBoolForKey(std::string_view key, bool value);
    void setIntegerForKey(std::string_view key, int value);
    void setStringForKey(std::string_view key, std::string_view value);

    // Reopens the store from `directory` (tests); empty goes back to the writable directory,
    // which the store then follows when FileUtils::setWritablePath moves it.
    void setDirectory(std::string_view directory);
    std::string filePath();

private:
    UserDefault() = default;
    void ensureLoaded();
    void load();
    void setAside(const std::string& reason);
    void set(std::string_view key, std::string value);
    bool save() const;

    std::mutex mutex_;
    bool loaded_ = false;
    std::uint64_t loadedWritableVersion_ = 0;
    std::string directory_;  // empty: the writable directory
    std::string path_;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine
