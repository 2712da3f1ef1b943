#include "base/jni/ModifiedUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ronda::jni::fromModifiedUtf8;
using ronda::jni::toModifiedUtf8;

const std::string kReplacement = "\xef\xbf\xbd";

TEST(ModifiedUtf8, WellFormedTextConvertsBothWays) {
    struct Case {
        std::string utf8;
        std::string modified;
    };
    const Case cases[] = {
        {"plain 03_12", "plain 03_12"},
        {"\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85"},  // Arabic: unchanged
        {"\xe2\x82\xac", "\xe2\x82\xac"},                                           // three bytes: unchanged
        {std::string("a\0b", 3), "a\xc0\x80" "b"},                                  // NUL as C0 80
        {"\xf0\x9f\x82\xa1", "\xed\xa0\xbc\xed\xb2\xa1"},                           // U+1F0A1 as a surrogate pair
        {"\xf4\x8f\xbf\xbf", "\xed\xaf\xbf\xed\xbf\xbf"},                           // U+10FFFF, the last one
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toModifiedUtf8(c.utf8), c.modified);
        EXPECT_EQ(fromModifiedUtf8(c.modified), c.utf8);
    }
}

TEST(ModifiedUtf8, MalformedInputBecomesTheReplacementCharacter) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case toJava[] = {
        {"a\x80z", "a" + kReplacement + "z"},                       // stray continuation byte
        {"a\xd8", "a" + kReplacement},                              // truncated at the end
        {"\xc0\xaf", kReplacement + kReplacement},                  // overlong '/'
        {"\xed\xa0\x80", kReplacement + kReplacement + kReplacement},  // an encoded surrogate
        {"\xf4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},  // above U+10FFFF
        {"\xff", kReplacement},
    };
    for (const Case& c : toJava) EXPECT_EQ(toModifiedUtf8(c.input), c.expected);
    const Case fromJava[] = {
        {"\xed\xa0\xbc" "x", kReplacement + "x"},  // a high surrogate without its low half
        {"\xed\xb2\xa1", kReplacement},            // a lone low surrogate
        // Four-byte sequences are not modified UTF-8.
        {"\xf0\x9f\x82\xa1", kReplacement + kReplacement + kReplacement + kReplacement},
    };
    for (const Case& c : fromJava) EXPECT_EQ(fromModifiedUtf8(c.input), c.expected);
}

}  // namespace
