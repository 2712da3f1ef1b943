#pragma once
// The desktop remote-configuration service. The game registers typed defaults, reads typed
// values, fetches the "server" values and activates them. On the desktop the server is the JSON
// configuration document packaged with the game (see sdk/config_json.h for its form).
//
// Three layers of values: the defaults; the active values (those of the last activation, kept
// in a file between launches); and the fetched values, which wait for the next activation.
// A read takes the active value of the key, else its default, else the empty value.
//
// Fetches run on a worker thread owned by the service; every member is thread-safe. Destroying
// the service lets a running fetch finish and fails the ones still waiting.

#include "sdk/config_value.h"
#include "sdk/future.h"
#include "sdk/worker_thread.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

class RemoteConfig {
public:
    struct Options {
        // The configuration document; empty for none (every fetch then fails and the defaults
        // and earlier activated values hold).
        std::filesystem::path document;
        // Where the activated values are kept between launches; empty keeps them in memory only.
        std::filesystem::path storageDirectory;
        // Starts with the document's values active, as if an earlier launch had activated them.
        // They are not written to the storage directory: the document supplies them each launch.
        bool activateDocumentAtStart = false;
    };

    // The interval the mobile service waits before it fetches again when none is given.
    static constexpr std::int64_t kDefaultCacheExpirySeconds = 12 * 60 * 60;

    using Defaults = std::vector<std::pair<std::string, ConfigValue>>;

    explicit RemoteConfig(Options options);
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // Replaces the registered defaults; a key listed twice keeps its last value.
    void setDefaults(const Defaults& defaults);

    ConfigValue getValue(std::string_view key) const;
    std::string getString(std::string_view key) const { return getValue(key).asString(); }
    bool getBoolean(std::string_view key) const { return getValue(key).asBoolean(); }
    std::int64_t getLong(std::string_view key) const { return getValue(key).asLong(); }
    double getDouble(std::string_view key) const { return getValue(key).asDouble(); }

    // Reads the document on the worker thread unless the last successful fetch is younger than
    // cacheExpirySeconds (0 always reads). Fails when there is no document or it is broken; the
    // values fetched earlier then stay.
    Future<void> fetch(std::int64_t cacheExpirySeconds);

    // Makes the fetched values active and keeps them for the next launches. False when nothing
    // new was fetched since the last activation.
    bool activate();

    // fetch, then activate, on the worker thread; the result is what activate returned.
    Future<bool> fetchAndActivate(std::int64_t cacheExpirySeconds = kDefaultCacheExpirySeconds);

private:
    using Clock = std::chrono::steady_clock;

    // Runs on the worker thread; returns the reason when the fetch failed.
    std::optional<std::string> fetchNow(std::int64_t cacheExpirySeconds);
    std::optional<ConfigValues> readDocument() const;

    const Options options_;
    mutable std::mutex mutex_;
    ConfigValues defaults_;
    ConfigValues active_;
    ConfigValues fetched_;
    bool fetchedAwaitsActivation_ = false;
    std::optional<Clock::time_point> lastFetch_;
    WorkerThread worker_;  // last: joined before the values it works on go away
};

}  // namespace sdk
