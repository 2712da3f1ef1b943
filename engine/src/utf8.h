#pragma once
// UTF-8 to code points and back, for the text layout. Malformed sequences, surrogates and
// values beyond U+10FFFF each become U+FFFD so that a bad byte never stops a label.

#include <string>
#include <string_view>

namespace engine::utf8 {

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view codePoints);

}  // namespace engine::utf8
