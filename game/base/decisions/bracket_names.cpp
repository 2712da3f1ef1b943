/*
 * Fills the bracket in three passes, from the given names, the generator and then numbered names,
 * with one shared test that keeps empty, local and repeated names out of each.
 */
#include "base/decisions/bracket_names.h"

#include <algorithm>

namespace ronda::modes {

namespace {

constexpr int kGenerateTries = 8;

}  // namespace

std::vector<std::string> bracketNames(const std::vector<std::string>& shuffled, std::size_t wanted,
                                      const std::string& localName, const std::function<std::string()>& generate) {
    std::vector<std::string> names;
    const auto fits = [&](const std::string& name) {
        return !name.empty() && name != localName && std::find(names.begin(), names.end(), name) == names.end();
    };
    for (const std::string& name : shuffled) {
        if (names.size() == wanted) return names;
        if (fits(name)) names.push_back(name);
    }
    // With 3 names wanted the generator gets at most 24 calls, so one that keeps repeating itself
    // cannot hold up the loop.
    for (int tries = 0; generate && names.size() < wanted && tries < kGenerateTries * static_cast<int>(wanted);
         ++tries) {
        if (std::string name = generate(); fits(name)) names.push_back(std::move(name));
    }
    // Numbers already in use are skipped: a player called "Player 1" makes this start at "Player
    // 2".
    for (int number = 1; names.size() < wanted; ++number) {
        if (std::string name = "Player " + std::to_string(number); fits(name)) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace ronda::modes
