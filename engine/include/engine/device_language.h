#pragma once
// The device language as a two-letter lowercase code ("en", "fr", "ar", ...).

#include <string>
#include <string_view>

namespace engine {

// The override when one is set, else the language of the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty.
std::string deviceLanguage();

// Fixes the language (a --lang flag, tests); takes a code or a locale name like "fr_FR".
void setDeviceLanguage(std::string_view locale);
void clearDeviceLanguage();

// "fr_FR.UTF-8" -> "fr", "AR" -> "ar"; "C", "POSIX", empty or anything without a
// two-letter language part -> "en".
std::string languageFromLocale(std::string_view locale);

}  // namespace engine
