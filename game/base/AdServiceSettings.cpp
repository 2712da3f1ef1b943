/*
 * Builds the ads settings from a configuration document, starting from the service's defaults and
 * overwriting just the values whose keys are present.
 */
#include "base/AdServiceSettings.h"

#include <algorithm>

sdk::ads::Settings adServiceSettings(const sdk::ConfigValues& document) {
    sdk::ads::Settings settings;
    // Points into the document, or is null for a missing key, so each line below leaves its
    // default alone in that case.
    const auto value = [&](const char* key) -> const sdk::ConfigValue* {
        const auto found = document.find(key);
        return found == document.end() ? nullptr : &found->second;
    };
    // Out of range values move to the nearest end: a fill rate of 1.5 becomes 1.0, a delay of
    // 90000 becomes 60000 and a countdown of 0 becomes 1.
    if (const auto* fill = value("DESKTOP_ADS_FILL_RATE")) settings.fillRate = std::clamp(fill->asDouble(), 0.0, 1.0);
    if (const auto* delay = value("DESKTOP_ADS_LOAD_DELAY_MS"))
        settings.loadDelay = std::chrono::milliseconds(std::clamp<std::int64_t>(delay->asLong(), 0, 60000));
    if (const auto* failStart = value("DESKTOP_ADS_FAIL_START")) settings.failInitialize = failStart->asBoolean();
    if (const auto* failLoads = value("DESKTOP_ADS_FAIL_LOADS")) settings.failLoads = failLoads->asBoolean();
    if (const auto* seconds = value("DESKTOP_ADS_REWARD_SECONDS"))
        settings.rewardedSeconds = static_cast<int>(std::clamp<std::int64_t>(seconds->asLong(), 1, 60));
    return settings;
}
