/*
 * Runs a table of misbehaving clients against a real service process with its own Redis, and
 * checks that the service closes the offender with the exact reason in the table. One
 * parameterized test body serves the whole table: it pairs the offender with a victim if the case
 * asks for that, lets the case act, then reads the close. A paired victim must get message type 15
 * as its last message. Afterwards a new pair is matched and relayed through the same server, so a
 * case that harmed the service itself fails too.
 */
#include "service_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace servicetest {
namespace {

using host::wire::Op;

// Encodes a Hello frame from fields the caller chooses freely, so that a case can send a wrong
// magic, a foreign version or an overlong field through sendRaw.
std::string helloWith(std::string magic, std::string version, std::string id, std::string name, std::string photo) {
    return host::wire::encode({Op::Hello, {std::move(magic), std::move(version), std::move(id), std::move(name), std::move(photo)}});
}

// A misbehaving client, given its own connection (not yet greeted) and, when the case needs
// one, a match it is paired in.
struct HostileCase {
    const char* name;
    // Paired cases start from a greeted connection with a match id; the others act on a bare
    // connection and get an empty match.
    bool paired;  // the hostile client is the non-dealing side of a match
    std::function<void(Client& hostile, const std::string& match)> act;
    // Compared for equality with the first field of the Close frame, so a changed wording in the
    // service must be changed here too.
    const char* reason;  // the close reason it is told
};

const HostileCase kCases[] = {
    {"huge frame", false,
     [](Client& c, const std::string&) {
         // The prefix announces 64 MiB but 1024 bytes follow, so the frame never completes: the
         // refusal has to come from the announced length.
         std::string header;
         host::wire::appendLength(header, 64 * 1024 * 1024);
         c.sendRaw(header + std::string(1024, 'x'));
     },
     "frame too large"},
    {"no greeting", false, [](Client& c, const std::string&) { c.send(Op::Quick); }, "bad handshake"},
    {"wrong magic", false, [](Client& c, const std::string&) { c.sendRaw(helloWith("HELLO", "1", "x", "n", "")); }, "bad handshake"},
    {"future version", false, [](Client& c, const std::string&) { c.sendRaw(helloWith("RONDA", "99", "x", "n", "")); },
     "unsupported protocol version 99"},
    {"forged session", false,
     [](Client& c, const std::string&) {
         // A token of the wrong form is a bad handshake, while the well-formed but unissued one in
         // the next case is an unknown session.
         c.send(Op::Resume, {"RONDA", "1", "queue:xxxxxxxxxxxxxxxxxxxxxxxxxxxx", "0-0"});
     },
     "bad handshake"},
    {"unknown session", false,
     [](Client& c, const std::string&) { c.send(Op::Resume, {"RONDA", "1", std::string(32, 'a'), "0-0"}); },
     "unknown session"},
    {"long name", false,
     [](Client& c, const std::string&) { c.sendRaw(helloWith("RONDA", "1", "x", std::string(65, 'n'), "")); }, "name too long"},
    {"huge picture", false,
     [](Client& c, const std::string&) { c.sendRaw(helloWith("RONDA", "1", "x", "n", std::string(70 * 1024, 'p'))); },
     "picture too large"},
    {"truncated field", false,
     [](Client& c, const std::string&) {
         // The outer length of 3 matches the bytes that follow, so the frame is complete and the
         // fault lies inside it. The explicit size keeps the zero byte, which would otherwise end
         // the string.
         std::string frame;
         host::wire::appendLength(frame, 3);
         frame += std::string("\x01\x00\x09", 3);
         c.sendRaw(frame);
     },
     "malformed frame"},
    {"flood", true,
     [](Client& c, const std::string& match) {
         // One write carries 400 messages with rising sequence numbers, so that their rate is what
         // breaks the rules.
         std::string burst;
         for (int i = 1; i <= 400; ++i)
             burst += host::wire::encode({Op::Send, {match, std::to_string(i), "3", "01_1"}});
         c.sendRaw(burst);
     },
     "message rate exceeded"},
    {"another match", true,
     [](Client& c, const std::string& match) { c.send(Op::Send, {match + "0", "1", "3", "01_1"}); },
     "message to a match it is not in"},
    {"stock from the non-dealer", true,
     [](Client& c, const std::string& match) { c.send(Op::Send, {match, "1", "17", "1_7;"}); }, "stock from the non-dealer"},
    {"unknown type", true, [](Client& c, const std::string& match) { c.send(Op::Send, {match, "1", "99", ""}); },
     "unknown message type"},
    // 2^32 + 3: a relayed type once cut to 32 bits, which the service must not do.
    {"type past 32 bits", true,
     [](Client& c, const std::string& match) { c.send(Op::Send, {match, "1", "4294967299", "01_1"}); },
     "unknown message type"},
    {"oversized payload", true,
     [](Client& c, const std::string& match) { c.send(Op::Send, {match, "1", "3", std::string(2000, '1')}); },
     "message too large"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const HostileCase& hostileCase, std::ostream* out) { *out << hostileCase.name; }

class HostileClients : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(redis.start());
        ASSERT_TRUE(server.start(redis, "one"));
    }
    Redis redis;
    Server server;
};

TEST_P(HostileClients, AreClosedWithTheirReasonTheirOpponentIsToldAndOthersAreStillServed) {
    const auto& hostileCase = GetParam();
    Client victim, hostile;
    std::string match;
    ASSERT_TRUE(hostile.connect(server.port()));
    if (hostileCase.paired) {
        ASSERT_TRUE(victim.connect(server.port()));
        ASSERT_FALSE(victim.hello("victim").empty());
        victim.send(Op::Quick);
        // The victim must be queued first: the player who waited deals, and the stock case needs
        // the hostile client to be the other side.
        std::this_thread::sleep_for(100ms);
        ASSERT_FALSE(hostile.hello("hostile").empty());
        hostile.send(Op::Quick);
        const auto paired = victim.pairedWithin();
        ASSERT_TRUE(paired && hostile.pairedWithin());
        match = paired->fields[1];
    }
    hostileCase.act(hostile, match);

    const auto close = hostile.expect(Op::Close);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->fields[0], hostileCase.reason);
    EXPECT_TRUE(hostile.closedWithin(2000ms));
    if (hostileCase.paired) {
        // Whatever it sent within the rules before is relayed; then the notice, then nothing.
        std::optional<host::wire::Frame> notice;
        // Skips messages relayed before the close, such as the early part of the flood, and stops
        // at type 15 or after three seconds without a message.
        while ((notice = victim.expect(Op::Message, 3000ms)) && notice->fields[1] != "15") {}
        ASSERT_TRUE(notice) << "the opponent was not told";
        EXPECT_FALSE(victim.expect(Op::Message, 200ms));
    }

    Pair others;
    ASSERT_TRUE(others.make(server.port(), server.port(), "others"));
    ASSERT_TRUE(others.dealer.message(others.match, 17, "1_7;"));
    EXPECT_TRUE(others.other.expect(Op::Message));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileClients, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    // Test names may hold only letters, digits and underscores, so "type past 32 bits" becomes
    // "type_past_32_bits". The cast is needed because isalnum is undefined for negative char
    // values.
    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
}  // namespace servicetest
