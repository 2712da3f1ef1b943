#pragma once
// A person's name as the game's name labels can show it: UTF-8 text without control
// characters, bytes that are not UTF-8, or surrounding spaces, cut to a length the labels hold.
// Accents and other scripts are kept as written.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The longest name the labels show, in characters (code points).
inline constexpr std::size_t kMaxShownNameChars = 24;

std::string shownName(std::string_view name, std::size_t maxChars = kMaxShownNameChars);

}  // namespace host
