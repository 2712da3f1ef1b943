/*
 * Checks what happens between two paired players: delivery in order and without repeats, resuming
 * a lost session, and how a match ends when a player, an instance or Redis goes away. Tests form a
 * pair, send numbered messages from one side and read them as Message frames on the other, where
 * the fields are the delivery id, the type and the payload. The delivery id links the tests of
 * order and of resuming, since a client passes the last one it saw to get what came after it. Type
 * 15 is how a player learns that the opponent is gone.
 */
#include "service_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace servicetest {
namespace {

using host::wire::Op;

// The messages of one side, in the order it sends them.
std::vector<std::pair<int, std::string>> script(char side) {
    std::vector<std::pair<int, std::string>> messages;
    // Type 17, the stock, is accepted from the dealer alone, so the two scripts have to open
    // differently.
    if (side == 'd') messages.push_back({17, "1_7;3_12;0_1;"});
    else messages.push_back({4, ""});
    // Every fifth message has type 18 and the rest type 3, with varying payloads so that a swap
    // shows: i = 4 gives {3, "0_5"} and i = 5 gives {18, "1_6"}. With the opening, each script has
    // 31 messages.
    for (int i = 1; i <= 30; ++i) messages.push_back({i % 5 ? 3 : 18, std::to_string(i % 4) + "_" + std::to_string(i % 7 + 1)});
    return messages;
}

// A delivery id "milliseconds-sequence" as a pair of numbers, to compare in order.
std::pair<long long, long long> idOrder(const std::string& id) {
    // Compared as text, "10-0" would sort before "9-0"; as numbers, the pairs (10, 0) and (9, 0)
    // compare correctly, first by milliseconds and then by sequence.
    const auto dash = id.find('-');
    return {std::stoll(id.substr(0, dash)), std::stoll(id.substr(dash + 1))};
}

// Both sides send their whole script at once; each receives the other's, once and in order.
void exchange(Pair& pair) {
    const auto fromDealer = script('d');
    const auto fromOther = script('o');
    // Both scripts are sent in full before anything is read, so the two directions are under way
    // together.
    for (const auto& [type, payload] : fromDealer) ASSERT_TRUE(pair.dealer.message(pair.match, type, payload));
    for (const auto& [type, payload] : fromOther) ASSERT_TRUE(pair.other.message(pair.match, type, payload));
    auto receive = [](Client& client, std::size_t count) {
        std::vector<std::pair<int, std::string>> got;
        std::pair<long long, long long> lastId{0, 0};
        while (got.size() < count) {
            const auto frame = client.expect(Op::Message, 3000ms);
            // A timeout ends the loop with a short list, which then fails the comparison with the
            // script instead of hanging the test.
            if (!frame) break;
            // Strictly greater: a repeated delivery id fails here just as one out of order does.
            EXPECT_GT(idOrder(frame->fields[0]), lastId);
            lastId = idOrder(frame->fields[0]);
            got.push_back({std::stoi(frame->fields[1]), frame->fields[2]});
        }
        return got;
    };
    EXPECT_EQ(receive(pair.other, fromDealer.size()), fromDealer);
    EXPECT_EQ(receive(pair.dealer, fromOther.size()), fromOther);
    // The loop above stops at the expected count, so a repeat after the last message would show up
    // only here.
    EXPECT_FALSE(pair.dealer.expect(Op::Message, 300ms)) << "a message arrived twice";
}

class Relay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(redis.start());
        ASSERT_TRUE(one.start(redis, "one"));
    }
    // Redis is declared first so that it outlives the server when the fixture is destroyed.
    Redis redis;
    Server one;
};

TEST_F(Relay, MessagesReachTheOtherSideOnceAndInOrder) {
    Pair pair;
    ASSERT_TRUE(pair.make(one.port(), one.port(), "same"));
    exchange(pair);
}

TEST_F(Relay, PlayersOnTwoInstancesArePairedAndRelayedInOrder) {
    Server two;
    ASSERT_TRUE(two.start(redis, "two"));
    Pair pair;
    ASSERT_TRUE(pair.make(one.port(), two.port(), "across"));
    exchange(pair);
}

TEST_F(Relay, LargestPicturesAndBinaryPayloadsArriveIntactOnOneInstanceAndAcrossTwo) {
    Server two;
    ASSERT_TRUE(two.start(redis, "two"));
    auto bytes = [](std::size_t size, int step) {
        std::string text(size, '\0');
        // The steps used are odd, so any 256 bytes in a row hold every byte value, zero included;
        // step 7 gives 0, 7, 14 and, at index 37, 259 % 256 = 3. Text handling or a cut at a zero
        // byte would damage such data.
        for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * step % 256);
        return text;
    };
    const std::string photoA = bytes(host::wire::kMaxPhotoBytes, 7), photoB = bytes(host::wire::kMaxPhotoBytes, 3);
    const std::string stock = bytes(host::wire::kMaxPayloadBytes, 1), reply = bytes(200, 5);
    // The dealer stays on the first instance; the other side joins there in the first round and
    // through the second instance in the next.
    for (const unsigned short port : {one.port(), two.port()}) {
        SCOPED_TRACE(port == one.port() ? "one instance" : "two instances");
        Client dealer, other;
        ASSERT_TRUE(dealer.connect(one.port()));
        ASSERT_FALSE(dealer.hello("big-a", "A", photoA).empty());
        dealer.send(Op::Quick);
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(other.connect(port));
        ASSERT_FALSE(other.hello("big-b", "B", photoB).empty());
        other.send(Op::Quick);
        const auto a = dealer.pairedWithin();
        const auto b = other.pairedWithin();
        ASSERT_TRUE(a && b);
        // Compared inside EXPECT_TRUE, so a failure prints the short message rather than two whole
        // binary pictures.
        EXPECT_TRUE(a->fields[4] == photoB) << "the dealer got a damaged picture";
        EXPECT_TRUE(b->fields[4] == photoA) << "the other side got a damaged picture";

        ASSERT_TRUE(dealer.message(a->fields[1], 17, stock));
        ASSERT_TRUE(other.message(a->fields[1], 4, reply));
        const auto gotStock = other.expect(Op::Message);
        const auto gotReply = dealer.expect(Op::Message);
        ASSERT_TRUE(gotStock && gotReply);
        EXPECT_TRUE(gotStock->fields[2] == stock) << "the stock arrived damaged";
        EXPECT_TRUE(gotReply->fields[2] == reply) << "the answer arrived damaged";
    }
}

TEST_F(Relay, AResumedSessionGetsWhatItMissedAndAResentMessageIsStoredOnce) {
    Pair pair;
    ASSERT_TRUE(pair.make(one.port(), one.port(), "resume"));
    ASSERT_TRUE(pair.other.message(pair.match, 3, "01_1"));
    // Its delivery id marks how far the dealer had read, and is handed back when it resumes.
    const auto first = pair.dealer.expect(Op::Message);
    ASSERT_TRUE(first);
    const std::string token = pair.dealer.token();
    pair.dealer.close();

    // While the dealer is away, two messages; the second is sent twice, as a client does that
    // did not see its acknowledgement.
    ASSERT_TRUE(pair.other.message(pair.match, 3, "02_2"));
    ASSERT_TRUE(pair.other.message(pair.match, 3, "03_3"));
    // Repeats the last message under the sequence number it already had, which is what lets the
    // service recognise it as a resend.
    ASSERT_TRUE(pair.other.send(Op::Send, {pair.match, std::to_string(pair.other.sequence()), "3", "03_3"}));
    ASSERT_TRUE(pair.other.expect(Op::Ack));
    std::this_thread::sleep_for(300ms);

    ASSERT_TRUE(pair.dealer.connect(one.port()));
    // The new connection sends Resume in place of a greeting: the token names the session, and the
    // delivery id asks for what came after it.
    ASSERT_TRUE(pair.dealer.send(Op::Resume, {std::string(host::wire::kMagic), "1", token, first->fields[0]}));
    ASSERT_TRUE(pair.dealer.expect(Op::Welcome));
    std::vector<std::string> payloads;
    // Reads until 800 ms pass in silence instead of stopping at two messages, so a resend stored
    // twice would appear as a third payload. Frames of other kinds are skipped.
    while (auto frame = pair.dealer.next(800ms))
        if (frame->op == Op::Message) payloads.push_back(frame->fields[2]);
    EXPECT_EQ(payloads, (std::vector<std::string>{"02_2", "03_3"}));

    // The match goes on: the resumed side still deals.
    ASSERT_TRUE(pair.dealer.message(pair.match, 17, "1_7;"));
    const auto stock = pair.other.expect(Op::Message);
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->fields[1], "17");
}

TEST_F(Relay, AKilledClientsOpponentIsToldWithinTenSeconds) {
    Pair pair;
    ASSERT_TRUE(pair.make(one.port(), one.port(), "killed"));
    const auto cut = std::chrono::steady_clock::now();
    // The connection is cut without a leave message, so the notice has to come from the service
    // itself.
    pair.dealer.close();
    const auto notice = pair.other.expect(Op::Message, 10000ms);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->fields[1], "15");
    EXPECT_LT(std::chrono::steady_clock::now() - cut, 10s);
}

TEST_F(Relay, LeavingAndResultsEndThePair) {
    // After the match ends with a result, late messages of the pair are acknowledged but not
    // relayed; a leave before then reaches the opponent as its own message 15.
    Pair pair;
    ASSERT_TRUE(pair.make(one.port(), one.port(), "end"));
    ASSERT_TRUE(pair.dealer.send(Op::Action, {"10", "25", "15"}));
    // The result and the next message travel on separate connections; the pause lets the result
    // end the match first.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(pair.other.message(pair.match, 3, "01_1"));
    EXPECT_TRUE(pair.other.expect(Op::Ack));
    EXPECT_FALSE(pair.dealer.expect(Op::Message, 400ms));
    // The reported result is the match's record, kept for a while.
    EXPECT_EQ(redis.query({"HGET", "ronda:result:{" + pair.match + "}", "end-dealer"}), "25:15");
    // TTL answers -1 for a key without expiry and -2 for a missing one, so this also checks that
    // the record exists and will expire: more than 86400 seconds must remain.
    EXPECT_GT(std::stoll(redis.query({"TTL", "ronda:result:{" + pair.match + "}"})), 24 * 3600);

    Pair second;
    ASSERT_TRUE(second.make(one.port(), one.port(), "leave"));
    // The dealer sends type 15 itself and then the action that ends the match. The opponent must
    // see the first and no second notice caused by the action.
    ASSERT_TRUE(second.dealer.message(second.match, 15, "00_0"));
    ASSERT_TRUE(second.dealer.send(Op::Action, {"1", "0", "0"}));
    const auto left = second.other.expect(Op::Message);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->fields[1], "15");
    EXPECT_FALSE(second.other.expect(Op::Message, 400ms)) << "the leave was told twice";
}

TEST_F(Relay, StoppingTheServiceTellsPairsTheirOpponentLeft) {
    Pair pair;
    ASSERT_TRUE(pair.make(one.port(), one.port(), "stop"));
    // With SIGTERM the service can still say goodbye, so both sides expect the notice and a close
    // with its reason, unlike in the SIGKILL tests below.
    EXPECT_EQ(one.stop(SIGTERM), 0);
    for (auto* side : {&pair.dealer, &pair.other}) {
        const auto notice = side->expect(Op::Message, 2000ms);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->fields[1], "15");
        const auto close = side->expect(Op::Close, 2000ms);
        ASSERT_TRUE(close);
        EXPECT_EQ(close->fields[0], "service stopping");
    }
}

TEST_F(Relay, AMatchOutlivesAKilledInstanceWhenItsPlayerComesBackThroughAnother) {
    Server two;
    ASSERT_TRUE(two.start(redis, "two"));
    Pair pair;
    ASSERT_TRUE(pair.make(one.port(), two.port(), "outlive"));
    // SIGKILL cannot be caught, so the instance has no chance to end its matches; the second one
    // must take over from what is in Redis.
    one.stop(SIGKILL);
    pair.dealer.close();
    ASSERT_TRUE(pair.dealer.connect(two.port()));
    ASSERT_TRUE(pair.dealer.send(Op::Resume, {std::string(host::wire::kMagic), "1", pair.dealer.token(), ""}));
    ASSERT_TRUE(pair.dealer.expect(Op::Welcome));
    // Past the time after which a dead instance's pairs are ended (pinging, as clients do, so
    // that neither side counts as silent): this one goes on.
    for (int i = 0; i < 3; ++i) {
        // Three rounds make 6.6 seconds in all. Both sides ping in each, so if the match ended,
        // silence would not be the cause.
        std::this_thread::sleep_for(2200ms);
        pair.dealer.send(Op::Ping);
        pair.other.send(Op::Ping);
    }
    // Sending the stock also shows that the dealer kept its role across the move.
    ASSERT_TRUE(pair.dealer.message(pair.match, 17, "1_7;"));
    const auto stock = pair.other.expect(Op::Message);
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->fields[1], "17");
}

TEST_F(Relay, AKilledInstancesOpponentsAreToldWithinTenSeconds) {
    Server two;
    ASSERT_TRUE(two.start(redis, "two"));
    Pair pair;
    ASSERT_TRUE(pair.make(one.port(), two.port(), "lost"));
    const auto killed = std::chrono::steady_clock::now();
    // Here the dealer does not come back, so the surviving instance has to notice the loss and
    // tell its own player within the limit.
    one.stop(SIGKILL);
    const auto notice = pair.other.expect(Op::Message, 10000ms);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->fields[1], "15");
    EXPECT_LT(std::chrono::steady_clock::now() - killed, 10s);
}

TEST_F(Relay, ARedisRestartMidMatchTellsBothSidesAndServiceGoesOn) {
    Server two;
    ASSERT_TRUE(two.start(redis, "two"));
    Pair pair;
    ASSERT_TRUE(pair.make(one.port(), two.port(), "restart"));
    redis.stop();
    ASSERT_TRUE(redis.start());
    // A match does not survive the loss of Redis as it can that of an instance: both sides get
    // type 15 and are then disconnected.
    for (auto* side : {&pair.dealer, &pair.other}) {
        const auto notice = side->expect(Op::Message, 5000ms);
        ASSERT_TRUE(notice) << "a side was left hanging";
        EXPECT_EQ(notice->fields[1], "15");
        EXPECT_TRUE(side->closedWithin(2000ms));
    }
    // Both instances serve again once Redis is back.
    Pair again;
    // The same two server processes are used without a restart, so they must have found their way
    // back to Redis by themselves.
    ASSERT_TRUE(again.make(one.port(), two.port(), "again"));
    ASSERT_TRUE(again.dealer.message(again.match, 17, "1_7;"));
    EXPECT_TRUE(again.other.expect(Op::Message));
}

}  // namespace
}  // namespace servicetest
