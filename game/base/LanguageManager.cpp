/*
 * Reads one locale file into a JSON document and answers text lookups from it. The shared instance
 * is built on first use from the device language, and load() can later swap the texts in place.
 * Whatever load() reads, it leaves an object at the root, which getStringForKey() depends on.
 */
#include "base/LanguageManager.h"

#include "engine/device_language.h"
#include "engine/file_utils.h"
#include "engine/json.h"
#include "engine/log.h"

#include <cstring>

LanguageManager* LanguageManager::getInstance() {
    static LanguageManager instance(engine::deviceLanguage());
    return &instance;
}

std::string LanguageManager::localeFileFor(std::string_view languageCode) {
    if (languageCode == "fr") return "locales/fr.json";
    if (languageCode == "ar") return "locales/ar.json";
    return "locales/en.json";
}

LanguageManager::LanguageManager(std::string_view languageCode) { load(languageCode); }

void LanguageManager::load(std::string_view languageCode) {
    // Accepts the same codes as localeFileFor(); a further language has to be added in both, or
    // languageCode() would report "en" for another file.
    languageCode_ = languageCode == "fr" || languageCode == "ar" ? std::string(languageCode) : std::string("en");
    const std::string file = localeFileFor(languageCode);
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(file);
    if (std::string error; !engine::parseJson(text, document_, error)) {
        engine::log::warn("{}: missing or not JSON ({}); texts will be empty", file, error);
        // MemberBegin() requires an object, so an empty one stands in and each lookup finds
        // nothing.
        document_.SetObject();
    } else if (!document_.IsObject()) {
        engine::log::warn("{}: the root is not an object; texts will be empty", file);
        document_.SetObject();
    }
}

std::string LanguageManager::getStringForKey(std::string_view key) const {
    // Walk the members in file order so that the first of two equal names wins.
    for (auto it = document_.MemberBegin(); it != document_.MemberEnd(); ++it) {
        const auto& name = it->name;
        // Comparing lengths first keeps memcmp within both strings, and "zm_win" does not match
        // "zm_win_".
        if (name.GetStringLength() != key.size() || std::memcmp(name.GetString(), key.data(), key.size()) != 0) {
            continue;
        }
        const auto& value = it->value;
        // A first match that is not a string ends the search with an empty text; a later duplicate
        // is not tried.
        return value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : std::string();
    }
    return {};
}
