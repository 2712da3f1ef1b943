/*
 * Scrambles text by adding the key's offset to each byte, and restores it by running the same loop
 * with the negated offset.
 */
#include "base/ZMEncryption.h"

#include "base/ZMInstallSettings.h"

#include <cstdint>

namespace {

std::string shifted(std::string_view text, std::uint8_t offset) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(static_cast<std::uint8_t>(c) + offset);
    return out;
}

std::uint8_t keyOffset() { return static_cast<std::uint8_t>(ZMInstallSettings::get().secretKeyInt); }

}  // namespace

std::string ZMEncryption::encryptString(std::string_view text) { return shifted(text, keyOffset()); }

std::string ZMEncryption::decryptString(std::string_view text) {
    // Negation wraps modulo 256: an offset of 200 becomes 56, and 200 + 56 = 256 restores the
    // byte.
    return shifted(text, static_cast<std::uint8_t>(-keyOffset()));
}
