#include "rules/decisions/suit_index.h"

#include <array>

namespace ronda::rules {

namespace {
// Wire order, which differs from the order the pack is built in (copas before espadas).
constexpr std::array<std::string_view, 4> kSheetNames{"bastos1", "oros1", "espadas1", "copas1"};
}  // namespace

int suitIndex(std::string_view sheetName) {
    for (int i = 0; i < static_cast<int>(kSheetNames.size()); ++i) {
        if (kSheetNames[i] == sheetName) return i;
    }
    return 0;
}

std::string_view suitSheetName(int suitIndex) {
    if (suitIndex < 0 || suitIndex >= static_cast<int>(kSheetNames.size())) return kSheetNames[0];
    return kSheetNames[suitIndex];
}

}  // namespace ronda::rules
