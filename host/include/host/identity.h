#pragma once
// The desktop host's identity generators: a new random identifier for an anonymous player
// and a display name for a player (or a computer seat).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host {

// A random (version 4) identifier in its 36-character lowercase text form.
std::string genUUIDRandom();

// A common Moroccan first name, or now and then (one time in eight) "Zorbat", the computer
// character with his own voice lines.
std::string genNameRandom();
// Makes the name draws that follow repeatable (a run played again with the same seed).
void seedNameDraws(std::uint32_t seed);

// The name a random value stands for: "Zorbat" when value % 8 == 0, else a name of the list.
std::string nameForDraw(std::uint32_t value);
std::span<const std::string_view> moroccanFirstNames();

}  // namespace host
