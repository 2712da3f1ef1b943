/*
 * Reads the scrambling marker and key from "name=value" lines and holds one pair for the process.
 * The first get() goes through load() and parse(), which starts from the built-in pair and
 * overrides only what it can use, so a failure leaves a usable value in place. get() and replace()
 * share the stored pair under one mutex.
 */
#include "base/ZMInstallSettings.h"

#include "engine/file_utils.h"
#include "engine/log.h"

#include <charconv>
#include <mutex>
#include <optional>

namespace {

// Stripping "\r" as well lets a file with Windows line ends parse the same way.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::mutex settingsMutex;
std::optional<ZMInstallSettings> current;

}  // namespace

ZMInstallSettings ZMInstallSettings::builtIn() { return {"4RI2X1Hrsr", 1376848736}; }

ZMInstallSettings ZMInstallSettings::parse(std::string_view text) {
    ZMInstallSettings settings = builtIn();
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // The text advances before any continue; otherwise a skipped line would be read again
        // forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The first "=" splits the line, so a value may itself contain "=".
        const auto eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos) continue;

        const std::string_view name = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        if (name == "prefix_encrypt") {
            // An empty marker would be found in every text and refuse nothing.
            if (value.empty()) {
                engine::log::warn("{}: prefix_encrypt is empty; keeping the built-in marker", kFileName);
            } else {
                settings.prefixEncrypt = value;
            }
        } else if (name == "secret_key_int") {
            int key = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), key);
            // The whole value must be consumed: "12x" yields 12 but stops at the "x" and is
            // refused, as is a number too large for int.
            if (ec != std::errc() || ptr != value.data() + value.size()) {
                engine::log::warn("{}: secret_key_int is not an integer; keeping the built-in key", kFileName);
            } else {
                settings.secretKeyInt = key;
            }
        }
    }
    return settings;
}

ZMInstallSettings ZMInstallSettings::load(const std::string& directory) {
    std::string text;
    if (!engine::FileUtils::readFile(directory + kFileName, text)) return builtIn();
    engine::log::info("preferences: using the scrambling settings of {}", kFileName);
    return parse(text);
}

const ZMInstallSettings& ZMInstallSettings::get() {
    std::lock_guard lock(settingsMutex);
    // Loading under the lock keeps two first callers from both reading the file. The built-in pair
    // is stored too when there is no file, so later calls do not look again.
    if (!current) current = load(engine::FileUtils::getInstance()->getWritablePath());
    return *current;
}

void ZMInstallSettings::replace(ZMInstallSettings settings) {
    std::lock_guard lock(settingsMutex);
    current = std::move(settings);
}
