// Parsing JSON from outside: bounded nesting, no recursion, numbers read as written.
#include "engine/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reserving the full length first means that 150000 repeats do not regrow the string.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// A depth of 2 gives "[[]]": the innermost array is empty, and the text is valid JSON at any depth
// above zero.
std::string nestedArrays(std::size_t depth) { return repeat("[", depth) + repeat("]", depth); }

TEST(Json, NestingIsLimitedWithoutCrashing) {
    struct Case {
        const char* what;
        std::string text;
        bool parses;
    };
    // The two border cases are built from kMaxJsonDepth, so they follow the limit if it changes.
    // In the string case the escaped quote does not end the string, so the braces after it are
    // still text and must not count as nesting.
    const Case cases[] = {
        {"150000 open brackets", repeat("[", 150000), false},
        {"100000 nested objects", repeat(R"({"a":)", 100000) + "1" + repeat("}", 100000), false},
        {"as deep as allowed", nestedArrays(engine::kMaxJsonDepth), true},
        {"one level too deep", nestedArrays(engine::kMaxJsonDepth + 1), false},
        {"brackets inside a string do not nest", R"(["[[[[)" + repeat("[", 1000) + R"(\"{{"])", true},
        {"a cut document", R"({"a": [1, 2)", false},
    };
    for (const Case& c : cases) {
        rapidjson::Document document;
        std::string error;
        EXPECT_EQ(engine::parseJson(c.text, document, error), c.parses) << c.what << ": " << error;
        // A refused text must leave a message and a null document, so that a caller cannot pick up
        // a half-built tree.
        if (!c.parses) {
            EXPECT_FALSE(error.empty()) << c.what;
            EXPECT_TRUE(document.IsNull()) << c.what;
        }
    }
}

TEST(Json, ZerosWithLargeExponentsReadAsZero) {
    for (const char* text : {"[0e61]", "[0.0e308]", "[0E+300]", "[-0e61]"}) {
        rapidjson::Document document;
        std::string error;
        ASSERT_TRUE(engine::parseJson(text, document, error)) << text << ": " << error;
        // "[-0e61]" may give -0.0, which compares equal to 0.0.
        EXPECT_EQ(document[0].GetDouble(), 0.0) << text;
    }
    rapidjson::Document document;
    std::string error;
    ASSERT_TRUE(engine::parseJson("[0.04, 1e3, 123456789012]", document, error)) << error;
    EXPECT_DOUBLE_EQ(document[0].GetDouble(), 0.04);
    EXPECT_DOUBLE_EQ(document[1].GetDouble(), 1000.0);
    // The value is above 4294967295, so it would not survive being read into 32 bits.
    EXPECT_EQ(document[2].GetInt64(), 123456789012);
}

}  // namespace
