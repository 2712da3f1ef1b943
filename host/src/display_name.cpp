/*
 * Turns arbitrary bytes into a short printable name. shownName walks the input one UTF-8 sequence
 * at a time through decodeOne, drops what does not decode or what isControl flags, and copies the
 * rest unchanged until the character limit is reached. Spaces at both ends go too, while those
 * inside stay.
 */
#include "host/display_name.h"

#include <cstdint>

namespace host {
namespace {

// The length of the UTF-8 sequence starting at `at` and its code point; 0 when the bytes
// there are not a well-formed sequence (overlong forms and surrogates included).
std::size_t decodeOne(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) return codePoint = lead, 1;
    // min is the smallest code point that needs this length: C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    if ((lead & 0xE0) == 0xC0) length = 2, codePoint = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, codePoint = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, codePoint = lead & 0x07, min = 0x10000;
    else return 0;
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

}  // namespace

std::string shownName(std::string_view name, std::size_t maxChars) {
    std::string shown;
    std::size_t kept = 0;
    // Trailing spaces are copied and counted in kept, since more text may follow; the final resize
    // cuts them off.
    std::size_t keptBytesWithoutTrailingSpace = 0;
    for (std::size_t at = 0; at < name.size() && kept < maxChars;) {
        char32_t c = 0;
        const std::size_t length = decodeOne(name, at, c);
        if (length == 0) {
            // Skipping a single byte lets a valid sequence right after a bad lead byte still be
            // found.
            ++at;
            continue;
        }
        if (!isControl(c) && !(c == U' ' && shown.empty())) {
            shown.append(name.substr(at, length));
            ++kept;
            if (c != U' ') keptBytesWithoutTrailingSpace = shown.size();
        }
        at += length;
    }
    shown.resize(keptBytesWithoutTrailingSpace);
    return shown;
}

}  // namespace host
