/*
 * Checks the mapping between the suits' sheet names and their numbers, in both directions.
 */
#include "rules/decisions/suit_index.h"

#include <gtest/gtest.h>

namespace ronda::rules {
namespace {

// The match is exact: a missing final 1 or capital letters give 0. That is also the index of
// bastos1, so a caller can't tell an unknown name from it.
TEST(SuitIndex, NamesMapToWireIndicesAndUnknownNamesToZero) {
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"bastos1", 0}, {"oros1", 1}, {"espadas1", 2}, {"copas1", 3},
        {"", 0},        {"bastos", 0}, {"COPAS1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(suitIndex(c.name), c.index);
    }
}

// Numbers outside 0 to 3, negative ones included, fall back to the first sheet.
TEST(SuitIndex, IndicesMapToSheetNamesAndOthersToBastos) {
    const struct {
        int index;
        const char* name;
    } cases[] = {
        {0, "bastos1"}, {1, "oros1"}, {2, "espadas1"}, {3, "copas1"}, {7, "bastos1"}, {-1, "bastos1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(suitSheetName(c.index), c.name);
    }
}

}  // namespace
}  // namespace ronda::rules
