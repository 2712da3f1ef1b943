#pragma once
// The rules screen's text in the player's language ("en", "fr" or "ar"; any other code gets
// the English): the pack, the scoring rules, how a turn and a match run. One line per piece.

#include <string>
#include <string_view>

// `turnTimeChoices` adds the line on the turn time the settings offer at computer tables.
std::string rulesText(std::string_view languageCode, bool turnTimeChoices);
