#pragma once
// Texts that mix a name, a number and words read in the paragraph direction of the player's
// language. The engine takes each line's direction from its first strong letter, so a line
// that opens with a Latin name or a number would run left to right in Arabic; a right-to-left
// mark at the head of each line fixes its direction without showing.

#include <string>
#include <string_view>

// `text` with a right-to-left mark at the start of every line when `rightToLeft`, else as is.
std::string inReadingDirection(std::string_view text, bool rightToLeft);

// The same, in the direction of the loaded locale.
std::string inPlayerDirection(std::string_view text);
