/*
 * Converts between UTF-8 and the modified form that JNI uses, one code point at a time: decodeOne
 * reads a value and moves the position, and append writes it in the other form. Each direction
 * passes opposite `modified` flags to the two. Since decodeOne moves at least one byte even on
 * malformed input, both loops end.
 */
#include "base/jni/ModifiedUtf8.h"

namespace ronda::jni {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Decodes one sequence at `pos` and moves past it; `modified` accepts C0 80 for NUL and
// decodes surrogates as they stand (the caller pairs them). A malformed sequence gives
// U+FFFD and moves one byte on.
char32_t decodeOne(std::string_view text, std::size_t& pos, bool modified) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    int length = 0;
    char32_t value = 0;
    // The least value that needs this length. C1 81 decodes to 0x41, below 0x80, so this overlong
    // form is refused.
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0 && !modified) {
        // Modified UTF-8 has no four-byte form, so there F0 9F 98 80 gives four replacement
        // characters.
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    if (pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte)) {
            // Moving only one byte keeps what follows: E2 41 42 gives U+FFFD, then "A" and "B".
            ++pos;
            return kReplacement;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    const bool modifiedNul = modified && length == 2 && value == 0;
    if ((value < smallest && !modifiedNul) || value > 0x10FFFF || (!modified && isSurrogate(value))) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return value;
}

// Appends `c` in UTF-8; with `modified`, NUL as C0 80 and supplementary characters as a
// surrogate pair of three-byte sequences.
void append(std::string& out, char32_t c, bool modified) {
    if (modified && c >= 0x10000) {
        // U+1F600 has the offset 0xF600 and becomes D83D and DE00. Both halves are below 0x10000,
        // so the inner calls go no deeper.
        const char32_t offset = c - 0x10000;
        append(out, 0xD800 + (offset >> 10), true);
        append(out, 0xDC00 + (offset & 0x3FF), true);
    } else if (c == 0 && modified) {
        out += "\xC0\x80";
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string toModifiedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) append(out, decodeOne(utf8, pos, false), true);
    return out;
}

std::string fromModifiedUtf8(std::string_view modified) {
    std::string out;
    out.reserve(modified.size());
    for (std::size_t pos = 0; pos < modified.size();) {
        char32_t c = decodeOne(modified, pos, true);
        if (c >= 0xD800 && c <= 0xDBFF) {
            // The look-ahead uses its own position, so when no low half follows, only the high one
            // is replaced and the next sequence is read again on its own.
            std::size_t next = pos;
            const char32_t low = next < modified.size() ? decodeOne(modified, next, true) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The reverse of the split in append: D83D and DE00 give 0x10000 + 0xF400 + 0x200
                // = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                pos = next;
            } else {
                c = kReplacement;
            }
        } else if (isSurrogate(c)) {
            c = kReplacement;
        }
        append(out, c, false);
    }
    return out;
}

}  // namespace ronda::jni
