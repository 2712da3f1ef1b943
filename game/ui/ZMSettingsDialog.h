#pragma once
// What the settings dialog stores, kept apart from its widgets.

#include <string>

namespace engine {
class Sprite;
}  // namespace engine

namespace settings {

inline constexpr const char* kSoundKey = "sndeffects";
inline constexpr const char* kMusicKey = "msceffects";
inline constexpr const char* kCockroachKey = "cafardeffect";
inline constexpr const char* kCarpetKey = "ncarpet";
inline constexpr const char* kInEeaKey = "IN_EEA";
// The player's language: "en", "fr", "ar", or empty for the system's.
inline constexpr const char* kLanguageKey = "language";

// The carpet after `carpet` in the cycle 1, 2, 3, 1; anything out of range starts over at 1.
int nextCarpet(int carpet);
// The small picture of a carpet shown on its button.
std::string carpetPreview(int carpet);
// The turn-time button's caption for a choice of ZMTurnClock ("Turn time 30 s").
std::string turnTimeCaption(int choice);
// The language choice after `choice` in the cycle system, English, French, Arabic.
std::string nextLanguage(const std::string& choice);
// The language button's caption ("Language: Français"), each language named in itself.
std::string languageCaption(const std::string& choice);
// Puts the texts of `choice` in force (the system's language when empty).
void applyLanguage(const std::string& choice);
// The stored choice, checked: anything but "en", "fr" or "ar" is the system's.
std::string storedLanguage();

// Closes the open settings dialog as its close cross does.
void closeDialog(engine::Sprite* panel);

}  // namespace settings
