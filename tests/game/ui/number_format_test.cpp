/*
 * Checks dotted() against a table of integers and the exact text expected for each, from zero and
 * the signs around one thousand to both ends of the 64-bit range.
 */
#include "base/ZMNumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DottedFormat, GroupsThousandsWithCommas) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    // The 64-bit minimum has no positive counterpart, so formatting it by negating first would
    // overflow.
    const Case cases[] = {
        {0, "0"},
        {500, "500"},
        {999, "999"},
        {1000, "1,000"},
        {12500, "12,500"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {-999, "-999"},
        {-100000, "-100,000"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
    };
    for (const Case& c : cases) EXPECT_EQ(dotted(c.value), c.text) << c.value;
}
