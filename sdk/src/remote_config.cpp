/*
 * Keeps three sets of values: defaults, fetched and active. A fetch reads the configuration
 * document on the worker thread into the fetched set, and activate() then makes that set the
 * active one and saves it if there is a storage directory. getValue() looks in the active set
 * first and in the defaults next. One mutex guards the sets, and the document is read without
 * holding it, so lookups do not wait for that file.
 */
#include "sdk/remote_config.h"

#include "engine/log.h"
#include "sdk/activated_values_store.h"
#include "sdk/config_json.h"

namespace sdk {

RemoteConfig::RemoteConfig(Options options) : options_(std::move(options)) {
    if (!options_.storageDirectory.empty())
        active_ = ActivatedValuesStore(options_.storageDirectory).load();
    if (options_.activateDocumentAtStart) {
        // The document replaces the stored values entirely, without merging. If it cannot be used,
        // the stored ones remain.
        if (auto values = readDocument()) active_ = *std::move(values);
    }
}

RemoteConfig::~RemoteConfig() = default;

void RemoteConfig::setDefaults(const Defaults& defaults) {
    ConfigValues registered;
    // Built before locking, so the lock covers just the swap of the whole set. A key given twice
    // keeps its last value.
    for (const auto& [key, value] : defaults) registered.insert_or_assign(key, value);
    std::lock_guard lock(mutex_);
    defaults_ = std::move(registered);
}

ConfigValue RemoteConfig::getValue(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

Future<void> RemoteConfig::fetch(std::int64_t cacheExpirySeconds) {
    Promise<void> promise;
    worker_.post([this, promise, cacheExpirySeconds] {
        if (auto failure = fetchNow(cacheExpirySeconds)) promise.fail(*std::move(failure));
        else promise.complete();
    });
    return promise.future();
}

bool RemoteConfig::activate() {
    std::lock_guard lock(mutex_);
    // Nothing new since the last activation: the caller learns that the values did not change
    // hands.
    if (!fetchedAwaitsActivation_) return false;
    active_ = fetched_;
    fetchedAwaitsActivation_ = false;
    // Written under the lock so that the file always holds the latest activation.
    if (!options_.storageDirectory.empty()) ActivatedValuesStore(options_.storageDirectory).save(active_);
    return true;
}

Future<bool> RemoteConfig::fetchAndActivate(std::int64_t cacheExpirySeconds) {
    Promise<bool> promise;
    worker_.post([this, promise, cacheExpirySeconds] {
        if (auto failure = fetchNow(cacheExpirySeconds)) promise.fail(*std::move(failure));
        else promise.complete(activate());
    });
    return promise.future();
}

// Returns the reason for a failure, or nothing on success. It runs on the worker, so two fetches
// cannot overlap between its two locked sections.
std::optional<std::string> RemoteConfig::fetchNow(std::int64_t cacheExpirySeconds) {
    {
        std::lock_guard lock(mutex_);
        using std::chrono::duration_cast, std::chrono::seconds;
        // Whole seconds are compared: with an expiry of 3600, a fetch 3599.9 seconds old counts as
        // 3599 and is still fresh. An expiry of 0 reads the document each time.
        if (lastFetch_ && duration_cast<seconds>(Clock::now() - *lastFetch_).count() < cacheExpirySeconds)
            return std::nullopt;
    }
    if (options_.document.empty()) return "no configuration document";
    std::optional<ConfigValues> values = readDocument();
    if (!values) return "the configuration document " + options_.document.string() + " is unusable";
    std::lock_guard lock(mutex_);
    fetched_ = *std::move(values);
    fetchedAwaitsActivation_ = true;
    // Set on success alone, so a failed fetch can be retried at once and leaves the earlier
    // fetched values in place.
    lastFetch_ = Clock::now();
    return std::nullopt;
}

std::optional<ConfigValues> RemoteConfig::readDocument() const {
    if (options_.document.empty()) return std::nullopt;
    std::string error;
    std::optional<ConfigValues> values = readConfigValues(options_.document, error);
    if (!values)
        engine::log::warn("remote config: cannot use the document {} ({}); no values taken from it",
                          options_.document.string(), error);
    return values;
}

}  // namespace sdk
