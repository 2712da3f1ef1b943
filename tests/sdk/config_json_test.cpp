/*
 * Checks the JSON form of configuration values: what is written reads back equal, number types are
 * told apart, and text that is not one flat object of scalars is refused. A failed parse returns
 * an empty result and fills the error string passed in, which the tests also print when an
 * assertion fails.
 */
#include "sdk/config_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using sdk::ConfigValue;
using sdk::ConfigValues;

TEST(ConfigJson, WrittenValuesReadBackWithTheirTypes) {
    const ConfigValues values{
        {"text", ConfigValue("[{\"nPlayers\":2}] \"quoted\" \\ \u00e9")},
        {"flag", ConfigValue(true)},
        {"integer", ConfigValue(INT64_MIN)},
        {"volume", ConfigValue(static_cast<double>(0.04f))},
        {"whole", ConfigValue(2.0)},
        {"empty", ConfigValue("")},
    };
    std::string error;
    auto back = sdk::parseConfigValues(sdk::writeConfigValues(values), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, values);
}

TEST(ConfigJson, NumbersBecomeIntegersOnlyWhenWholeAndInRange) {
    std::string error;
    auto values = sdk::parseConfigValues(
        R"({"a": 15, "b": 15.0, "c": 18446744073709551615, "d": -3, "a": 16})", error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->at("a"), ConfigValue(16));  // a repeated key keeps its last value
    EXPECT_EQ(values->at("b"), ConfigValue(15.0));
    // 18446744073709551615 is above INT64_MAX, so it is read as a double instead of wrapping; the
    // literal here rounds to the same double.
    EXPECT_EQ(values->at("c"), ConfigValue(18446744073709551615.0));
    EXPECT_EQ(values->at("d"), ConfigValue(-3));
}

TEST(ConfigJson, RejectsWhatIsNotAnObjectOfScalars) {
    for (const char* text : {"", "{", "not json", "[1, 2]", "\"text\"", R"({"a": [1]})",
                             R"({"a": {"b": 1}})", R"({"a": null})", R"({"a": 1} trailing)"}) {
        std::string error;
        EXPECT_FALSE(sdk::parseConfigValues(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ConfigJson, DeepNestingIsRefusedAndZeroExponentsReadAsZero) {
    std::string error;
    // The brackets are unclosed as well, so a plain syntax error would also refuse this text.
    // Looking for "nested" shows that the depth limit stopped it.
    EXPECT_FALSE(sdk::parseConfigValues("{\"a\":" + std::string(150000, '[') + "}", error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;

    // A zero with a large exponent is still zero, not a number out of range.
    auto values = sdk::parseConfigValues(R"({"fee": 0e61, "volume": 0.04})", error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->at("fee").asDouble(), 0.0);
    EXPECT_EQ(values->at("volume").asDouble(), 0.04);
}
