/*
 * Checks the two text formats spoken with services: framed messages and written addresses. A frame
 * is an operation and a list of byte-string fields behind a length; encode writes it, and
 * FrameReader collects bytes through append and hands out whole frames through next until it
 * reports something else. The address parsers return nothing for text they refuse, so a caller has
 * to look before using the host and port.
 */
#include "host/service_address.h"
#include "host/service_wire.h"

#include <gtest/gtest.h>

namespace {

using host::wire::Frame;
using host::wire::FrameReader;
using host::wire::Op;

TEST(ServiceWire, FramesSurviveBeingCutAnywhere) {
    const Frame first{Op::Send, {"match", "7", "17", "1_7;3_12;"}};
    // The fields cover an empty one, one whose length does not fit in a single byte, and one with
    // NUL and a byte that is not text.
    const Frame second{Op::Hello, {"RONDA", "1", "", std::string(300, 'n'), std::string("\0\xff", 2)}};
    const std::string bytes = host::wire::encode(first) + host::wire::encode(second);
    // Both ends are included: cut 0 and the full length each make one of the two appends empty.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        FrameReader reader;
        std::vector<Frame> got;
        Frame frame;
        reader.append(bytes.data(), cut);
        while (reader.next(frame) == FrameReader::Result::Frame) got.push_back(frame);
        reader.append(bytes.data() + cut, bytes.size() - cut);
        while (reader.next(frame) == FrameReader::Result::Frame) got.push_back(frame);
        ASSERT_EQ(got.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(got[0].op, Op::Send);
        EXPECT_EQ(got[0].fields, first.fields);
        EXPECT_EQ(got[1].fields, second.fields);
    }
}

TEST(ServiceWire, OversizedAndBrokenFramesAreRecognised) {
    struct Case {
        std::string bytes;
        FrameReader::Result expected;
    };
    // Just the length is given, with no body: the reader must refuse on the announced size and not
    // ask for more bytes.
    std::string huge;
    host::wire::appendLength(huge, host::wire::kMaxFrameBytes + 1);
    std::string empty;
    host::wire::appendLength(empty, 0);
    std::string fieldTooLong;
    host::wire::appendLength(fieldTooLong, 6);
    // The six announced bytes are one for the operation, four for a field length of 9 and a single
    // byte of content, so the field would run past its frame.
    fieldTooLong += std::string("\x05\x00\x00\x00\x09x", 6);
    std::string shortLength;
    host::wire::appendLength(shortLength, 3);
    // Three bytes hold the operation and half of a field length.
    shortLength += std::string("\x05\x00\x00", 3);
    const Case cases[] = {
        {huge, FrameReader::Result::TooLarge},
        {empty, FrameReader::Result::Malformed},
        {fieldTooLong, FrameReader::Result::Malformed},
        {shortLength, FrameReader::Result::Malformed},
        {std::string("\x00\x00", 2), FrameReader::Result::NeedMore},
    };
    for (const auto& c : cases) {
        FrameReader reader;
        reader.append(c.bytes.data(), c.bytes.size());
        Frame frame;
        EXPECT_EQ(reader.next(frame), c.expected) << testing::PrintToString(c.bytes);
    }
}

TEST(ServiceWire, NumbersAreExactlyDecimal) {
    EXPECT_EQ(host::wire::number("17"), 17);
    EXPECT_EQ(host::wire::number("-3"), -3);
    // The last text has nineteen digits and would still fit a signed 64-bit integer, so the
    // accepted range is narrower than that.
    for (const char* bad : {"", "-", "1x", " 1", "1.5", "1234567890123456789"}) EXPECT_FALSE(host::wire::number(bad)) << bad;
}

TEST(ServiceAddress, HostPortForms) {
    struct Case {
        const char* text;
        const char* host;  // null: refused
        unsigned short port;
    };
    // Ports run from 1 to 65535. A host that contains colons needs brackets, which are dropped
    // from the result, and the closing bracket must be followed by a colon.
    const Case cases[] = {
        {"127.0.0.1:7000", "127.0.0.1", 7000}, {"lan-box:1", "lan-box", 1},  {"[::1]:65535", "::1", 65535},
        {"host:0", nullptr, 0},               {"host:65536", nullptr, 0},   {"host", nullptr, 0},
        {":7000", nullptr, 0},                {"host:", nullptr, 0},        {"host:70a", nullptr, 0},
        {"::1:7000", nullptr, 0},             {"[::1]7000", nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto parsed = host::parseHostPort(c.text);
        if (!c.host) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->host, c.host);
        EXPECT_EQ(parsed->port, c.port);
    }
}

TEST(ServiceAddress, SchemesArePrefixesThatMustMatch) {
    EXPECT_EQ(host::parseRedisAddress("redis://127.0.0.1:6379")->port, 6379);
    EXPECT_FALSE(host::parseRedisAddress("rediss://127.0.0.1:6379"));
    EXPECT_FALSE(host::parseRedisAddress("127.0.0.1:6379"));
    const auto choice = host::parseOnlineServiceChoice("server:play.lan:7000");
    ASSERT_TRUE(choice);
    // The prefix ends at the first colon and the port starts after the last, so
    // "server:play.lan:7000" leaves "play.lan" as the host.
    EXPECT_EQ(choice->host, "play.lan");
    EXPECT_FALSE(host::parseOnlineServiceChoice("direct:play.lan:7000"));
}

}  // namespace
