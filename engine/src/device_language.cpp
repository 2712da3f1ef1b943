/*
 * Finds the two-letter language code to use: an override if one is set, else the locale variables
 * of the environment, else "en". A mutex guards the override.
 */
#include "engine/device_language.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace engine {
namespace {

std::mutex overrideMutex;
std::optional<std::string> languageOverride;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string languageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::string_view language = locale.substr(0, locale.find_first_of("_.@-"));
    // "pt_BR.UTF-8" gives "pt"; "C", "POSIX" and three-letter codes give "en".
    if (language.size() != 2 || !isAsciiLetter(language[0]) || !isAsciiLetter(language[1])) {
        return "en";
    }
    std::string code(language);
    for (char& c : code) c = static_cast<char>(c | 0x20);  // ASCII lowercase
    return code;
}

std::string deviceLanguage() {
    {
        std::lock_guard lock(overrideMutex);
        if (languageOverride) return *languageOverride;
    }
    // The first variable that is set and not empty decides, even if its value only yields "en".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return languageFromLocale(value);
    }
    return "en";
}

void setDeviceLanguage(std::string_view locale) {
    std::lock_guard lock(overrideMutex);
    // The override is stored already reduced to a code, so an unusable locale forces "en" and does
    // not clear it.
    languageOverride = languageFromLocale(locale);
}

void clearDeviceLanguage() {
    std::lock_guard lock(overrideMutex);
    languageOverride.reset();
}

}  // namespace engine
