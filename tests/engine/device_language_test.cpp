/*
 * Checks how a locale name becomes a two-letter language code and where the device's language is
 * taken from. The first test feeds names straight to the parser; the second sets the process's
 * environment variables, then the override, and asks for the language after each change.
 */
#include "engine/device_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(DeviceLanguage, TakesTheTwoLetterLanguageOfALocaleName) {
    struct Case { const char* locale; const char* code; };
    const Case cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"ar_MA.UTF-8", "ar"}, {"en_US", "en"}, {"es", "es"},
        {"DE_de", "de"},       {"fr-FR", "fr"},       {"it@euro", "it"}, {"C", "en"},
        {"C.UTF-8", "en"},     {"POSIX", "en"},       {"", "en"},        {"fil_PH", "en"},
        {"1x_YY", "en"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::languageFromLocale(c.locale), c.code) << c.locale;
}

TEST(DeviceLanguage, ReadsLcAllThenLcMessagesThenLang) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // An optional keeps a variable that was unset apart from one that had a value, so each can be
    // put back as it was.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    }

    struct Case { const char* lcAll; const char* lcMessages; const char* lang; const char* code; };
    const Case cases[] = {
        {"fr_FR.UTF-8", "ar_MA", "es_ES", "fr"},
        {"", "ar_MA", "es_ES", "ar"},
        {nullptr, nullptr, "es_ES", "es"},
        {nullptr, "", "", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    // An override left from earlier would hide the environment the cases set.
    engine::clearDeviceLanguage();
    for (const auto& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        // A null entry removes the variable, so the third case falls through to LANG and gives
        // "es".
        for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        EXPECT_EQ(engine::deviceLanguage(), c.code);
    }

    // The override wins over the environment until it is cleared.
    setenv("LC_ALL", "ar_MA", 1);
    engine::setDeviceLanguage("fr_CA");
    EXPECT_EQ(engine::deviceLanguage(), "fr");
    engine::clearDeviceLanguage();
    EXPECT_EQ(engine::deviceLanguage(), "ar");

    // The checks above are EXPECT, not ASSERT, so a mismatch still reaches this restore and later
    // tests see the original environment.
    for (int i = 0; i < 3; ++i) saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
}

}  // namespace
