#pragma once
// The player's texts, looked up by key in the locale file of the device language: French,
// Arabic, or English for every other language. The file is read once and kept for the life
// of the process; a missing or unreadable file leaves every text empty.

#include <rapidjson/document.h>

#include <string>
#include <string_view>

class LanguageManager {
public:
    // The first call loads the file chosen by engine::deviceLanguage().
    static LanguageManager* getInstance();

    // "locales/fr.json" for "fr", "locales/ar.json" for "ar", else "locales/en.json".
    static std::string localeFileFor(std::string_view languageCode);

    // Loads the locale file of `languageCode` through the engine's file lookup.
    explicit LanguageManager(std::string_view languageCode);
    // Replaces the texts with those of `languageCode`; texts already on screen keep theirs.
    void load(std::string_view languageCode);

    // The text of the first member named exactly `key`; empty when there is none.
    std::string getStringForKey(std::string_view key) const;

    // The language of the loaded file: "fr", "ar" or "en".
    const std::string& languageCode() const { return languageCode_; }
    // Arabic texts read from right to left.
    bool isRightToLeft() const { return languageCode_ == "ar"; }

private:
    std::string languageCode_;
    rapidjson::Document document_;
};
