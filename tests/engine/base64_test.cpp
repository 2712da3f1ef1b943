#include "engine/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using engine::base64Decode;
using engine::base64Encode;

TEST(Base64, DecodesPaddedUnpaddedAndWrappedText) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TWE", "Ma"},
        {"TQ", "M"},
        {" TW\nFu\r\n\tTQ==\n", "ManM"},
        {"+/8A", std::string("\xfb\xff\x00", 3)},
    };
    for (const auto& c : cases) {
        const auto decoded = base64Decode(c.text);
        ASSERT_TRUE(decoded.has_value()) << c.text;
        EXPECT_EQ(*decoded, c.bytes) << c.text;
    }
}

TEST(Base64, RefusesMalformedText) {
    const char* cases[] = {
        "TWF!",      // outside the alphabet
        "TWF-",      // URL-safe alphabet is not this one
        "T",         // one sextet is no whole byte
        "TWFuT",     // the same after a full group
        "TQ=",       // padding that does not complete its group
        "TQ===",     // too much padding
        "====",      // padding alone
        "TQ==TWFu",  // data after padding
        "TQ=\n=x",   // data after padding, whitespace between
    };
    for (const char* text : cases) EXPECT_EQ(base64Decode(text), std::nullopt) << text;
}

TEST(Base64, EveryByteValueRoundTripsAtEachRemainderLength) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    for (std::size_t length : {0u, 1u, 2u, 3u, 255u, 256u}) {
        const std::string part = bytes.substr(0, length);
        const std::string text = base64Encode(part);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(base64Decode(text), part) << length;
    }
    EXPECT_EQ(base64Encode("Ma"), "TWE=");
    EXPECT_EQ(base64Encode("M"), "TQ==");
}
