#pragma once
// Base64 with the standard alphabet (RFC 4648, '+' and '/', '=' padding).

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The decoded bytes, or nothing when the text is not Base64: a character outside the
// alphabet, padding anywhere but at the end, or a length that does not come out whole.
// Whitespace (spaces, tabs, line breaks) is skipped, as in wrapped MIME text. Missing final
// padding is accepted when the remaining characters still form whole bytes.
std::optional<std::string> base64Decode(std::string_view text);

// Padded, on one line.
std::string base64Encode(std::string_view bytes);

}  // namespace engine
