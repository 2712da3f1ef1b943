/*
 * Holds one process-wide Settings value behind a mutex; it is replaced whole and read as a copy,
 * so no reader sees a half-written one.
 */
#include "host/settings.h"

#include <mutex>

namespace host {
namespace {

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

std::mutex settingsMutex;
Settings current;

}  // namespace

void setSettings(Settings settings) {
    std::lock_guard lock(settingsMutex);
    current = std::move(settings);
}

Settings settings() {
    std::lock_guard lock(settingsMutex);
    return current;
}

// An explicit false wins too; the build type decides only when debugMode is unset.
bool isDebugMode() { return settings().debugMode.value_or(kDebugBuild); }

std::string getAdsNetworkKey() { return settings().adsNetworkKey; }

}  // namespace host
