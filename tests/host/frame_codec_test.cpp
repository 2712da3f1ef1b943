// The direct transport's frames: what is written, what is read back, and what breaks a reader.

#include "host/frame_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

// Puts the body's length in front as four bytes, highest first, as the frames carry it. A body of
// 65 bytes starts with 0, 0, 0, 65.
std::string lengthThen(const std::string& body) {
    const auto n = static_cast<std::uint32_t>(body.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)} +
           body;
}

TEST(FrameCodec, FramesComeBackWholeEvenByteByByte) {
    Frame hello{FrameKind::Hello};
    hello.playerId = "id-1";
    hello.playerName = "Zineb";
    hello.photo = "NULL";
    Frame message{FrameKind::Message};
    message.type = 17;
    message.text = "1_7;3_12;";
    const std::string bytes = encodeFrame(hello) + encodeFrame(message) + encodeFrame({FrameKind::Heartbeat});

    FrameReader reader(1024);
    std::vector<Frame> read;
    // One byte at a time puts a break at every possible place, inside the length as well as inside
    // a field. The reader has to keep the partial frame between calls.
    for (char c : bytes) {
        reader.feed(std::string_view(&c, 1));
        while (auto frame = reader.next()) read.push_back(*frame);
    }
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].kind, FrameKind::Hello);
    EXPECT_EQ(read[0].playerId, "id-1");
    EXPECT_EQ(read[0].playerName, "Zineb");
    EXPECT_EQ(read[0].photo, "NULL");
    EXPECT_EQ(read[1].kind, FrameKind::Message);
    EXPECT_EQ(read[1].type, 17);
    EXPECT_EQ(read[1].text, "1_7;3_12;");
    EXPECT_EQ(read[2].kind, FrameKind::Heartbeat);
    EXPECT_FALSE(reader.broken());
}

TEST(FrameCodec, ABodyThatBreaksTheFramingBreaksTheReaderForGood) {
    struct Case {
        std::string bytes;
        const char* why;
    };
    // With a cap of 64, the 65-byte body is one too long. The four 0xff bytes are refused on the
    // length alone, as no body follows. The first bad hello announces a field of 9 bytes with only
    // 2 left, and the second holds two empty fields and then ends where the third should begin.
    const std::vector<Case> cases = {
        {lengthThen(std::string(65, 'M')), "longer than the cap"},
        {std::string("\xff\xff\xff\xff", 4), "a length of 4 GiB"},
        {lengthThen(""), "an empty body"},
        {lengthThen("X"), "an unknown kind"},
        {lengthThen("B!"), "a heartbeat with a body"},
        {lengthThen("M\x00\x00"), "a message without its whole type"},
        {lengthThen(std::string("H\x00\x00\x00\x09id", 7)), "a hello field longer than the body"},
        {lengthThen(std::string("H\x00\x00\x00\x00\x00\x00\x00\x00", 9)), "a hello without its picture"},
    };
    for (const Case& c : cases) {
        FrameReader reader(64);
        reader.feed(c.bytes);
        EXPECT_FALSE(reader.next()) << c.why;
        EXPECT_TRUE(reader.broken()) << c.why;
        // This heartbeat is valid by itself. After a framing error the reader cannot know where
        // the next frame starts, so it must ignore even good bytes.
        reader.feed(encodeFrame({FrameKind::Heartbeat}));
        EXPECT_FALSE(reader.next()) << c.why << ": a broken reader reads nothing more";
    }
}

}  // namespace
}  // namespace host
