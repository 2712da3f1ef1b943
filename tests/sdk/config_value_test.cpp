/*
 * Checks how a configuration value reads as text, boolean, integer and double. One table drives a
 * parameterized test in which a row gives a value and the four readings expected of it, and a
 * separate test checks that the value keeps its own type whatever it can be read as.
 */
#include "sdk/config_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using sdk::ConfigValue;

namespace {

// An aggregate, so the table rows depend on this field order; the first item of a row converts
// implicitly to a ConfigValue.
struct Reads {
    ConfigValue value;
    std::string text;
    bool flag;
    std::int64_t integer;
    double number;
};

class ConfigValueReads : public ::testing::TestWithParam<Reads> {};

TEST_P(ConfigValueReads, ConvertThroughTheTextForm) {
    const Reads& c = GetParam();
    EXPECT_EQ(c.value.asString(), c.text);
    EXPECT_EQ(c.value.asBoolean(), c.flag);
    EXPECT_EQ(c.value.asLong(), c.integer);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.number);
}

// A reading fails to false or zero, not to an error. "3.5" and "1e3" are valid doubles but read as
// integer 0, and 9223372036854775808, one past INT64_MAX, gives 0 instead of the nearest limit.
// The boolean true reads as the number 0 because its text is "true", while the integer 1 reads as
// true because its text is "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigValueReads,
    ::testing::Values(
        // text
        Reads{"true", "true", true, 0, 0.0}, Reads{"Yes", "Yes", true, 0, 0.0},
        Reads{"ON", "ON", true, 0, 0.0}, Reads{"t", "t", true, 0, 0.0},
        Reads{"1", "1", true, 1, 1.0}, Reads{"0", "0", false, 0, 0.0},
        Reads{"2", "2", false, 2, 2.0}, Reads{"maybe", "maybe", false, 0, 0.0},
        Reads{"", "", false, 0, 0.0}, Reads{"-42", "-42", false, -42, -42.0},
        Reads{"+7", "+7", false, 7, 7.0}, Reads{"3.5", "3.5", false, 0, 3.5},
        Reads{"1e3", "1e3", false, 0, 1000.0}, Reads{" 5", " 5", false, 0, 0.0},
        Reads{"12abc", "12abc", false, 0, 0.0}, Reads{"+-3", "+-3", false, 0, 0.0},
        Reads{"9223372036854775807", "9223372036854775807", false, INT64_MAX, 9223372036854775807.0},
        Reads{"9223372036854775808", "9223372036854775808", false, 0, 9223372036854775808.0},
        // typed values
        Reads{true, "true", true, 0, 0.0}, Reads{false, "false", false, 0, 0.0},
        Reads{15, "15", false, 15, 15.0}, Reads{1, "1", true, 1, 1.0},
        Reads{std::int64_t{43200000}, "43200000", false, 43200000, 43200000.0},
        Reads{-5, "-5", false, -5, -5.0},
        Reads{static_cast<double>(0.04f), "0.03999999910593033", false, 0, static_cast<double>(0.04f)},
        // the empty value of a key nobody gave
        Reads{ConfigValue{}, "", false, 0, 0.0}));

TEST(ConfigValue, KeepsTheTypeItWasGiven) {
    EXPECT_EQ(ConfigValue("x").type(), ConfigValue::Type::Text);
    EXPECT_EQ(ConfigValue(true).type(), ConfigValue::Type::Boolean);
    EXPECT_EQ(ConfigValue(7).type(), ConfigValue::Type::Integer);
    EXPECT_EQ(ConfigValue(0.5).type(), ConfigValue::Type::Double);
    // Both sides read as the integer 1, but equality compares the type too.
    EXPECT_NE(ConfigValue("1"), ConfigValue(1));
}

}  // namespace
