#pragma once

#include <string_view>

namespace ronda::rules {

// The suit index of a suit sheet name; any other name gives 0.
int suitIndex(std::string_view sheetName);

// The suit sheet name of a suit index; any other index gives "bastos1".
std::string_view suitSheetName(int suitIndex);

}  // namespace ronda::rules
