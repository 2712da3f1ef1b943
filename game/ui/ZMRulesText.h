#pragma once
// The rules screen's text: the pack and the scoring rules, in English whatever the device
// language, one line per piece.

#include <string>

std::string rulesText();
