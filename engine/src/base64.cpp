/*
 * Converts between bytes and base64 text in the standard alphabet. Both directions work on 24-bit
 * groups, three bytes against four characters of six bits, and treat a short final group apart.
 * Decoding is strict about foreign characters and misplaced padding, but skips whitespace and
 * accepts text with no padding at all.
 */
#include "engine/base64.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;

// Built at compile time by inverting the alphabet: 'A' maps to 0 and '/' to 63, and every byte
// outside the alphabet keeps kInvalid.
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kInvalid);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecode = makeDecodeTable();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// Returns nullopt for malformed text, and an empty string for empty or blank text. "TWE=" and
// "TWE" both decode to "Ma".
std::optional<std::string> base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int inGroup = 0;     // sextets collected in the current group of four
    int padding = 0;     // '=' seen; only whitespace and more '=' may follow
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        // Data after padding is refused, so two padded texts joined together do not decode.
        if (padding > 0) return std::nullopt;
        const std::int8_t value = kDecode[static_cast<unsigned char>(c)];
        if (value == kInvalid) return std::nullopt;
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++inGroup == 4) {
            out.push_back(static_cast<char>((group >> 16) & 0xFF));
            out.push_back(static_cast<char>((group >> 8) & 0xFF));
            out.push_back(static_cast<char>(group & 0xFF));
            group = 0;
            inGroup = 0;
        }
    }
    // A final group of one sextet holds no whole byte; padding must complete the group it ends.
    if (inGroup == 1) return std::nullopt;
    // Padding may be left out, but when present it must fill the group exactly: "TQ==" passes,
    // while "TQ=" and a lone "====" fail.
    if (padding > 0 && (inGroup == 0 || inGroup + padding != 4)) return std::nullopt;
    // Two sextets hold 12 bits: the top 8 are the byte and the low 4 are dropped unchecked. "TQ"
    // gives 19 * 64 + 16 = 1232, and 1232 >> 4 = 77, 'M'. Three sextets hold 18 bits, of which 2
    // are dropped.
    if (inGroup == 2) {
        out.push_back(static_cast<char>((group >> 4) & 0xFF));
    } else if (inGroup == 3) {
        out.push_back(static_cast<char>((group >> 10) & 0xFF));
        out.push_back(static_cast<char>((group >> 2) & 0xFF));
    }
    return out;
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Each byte goes through unsigned char first; where char is signed, a byte above 127 would
        // otherwise spread its sign over the rest of the group.
        const std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                    static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                    static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(kAlphabet[(group >> 6) & 63]);
        out.push_back(kAlphabet[group & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left over gives two characters and "==", as "M" gives "TQ=="; two bytes give three
    // characters and one '='.
    if (rest > 0) {
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

}  // namespace engine
