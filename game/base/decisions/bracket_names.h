#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ronda::modes {

// The computer players of one bracket: the first `wanted` distinct, non-empty names of
// `shuffled` other than `localName`, in that order. When the list runs short, names from
// `generate` fill the bracket (each tried a few times so that a repeat is skipped), and past
// that "Player 1", "Player 2", ... so that the bracket is always full and never shows one name
// twice.
std::vector<std::string> bracketNames(const std::vector<std::string>& shuffled, std::size_t wanted,
                                      const std::string& localName, const std::function<std::string()>& generate);

}  // namespace ronda::modes
