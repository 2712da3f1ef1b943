// Two instances given the same two Redis servers: the first keeps the one waiting queue and
// the sessions, each pair's own keys go to one of the two, and everything still works across
// instances and shards.

#include "service_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace servicetest {
namespace {

using host::wire::Op;

class Shards : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(queueShard.start());
        ASSERT_TRUE(otherShard.start());
        ASSERT_TRUE(one.start(queueShard, "one", {"--redis", otherShard.url()}));
        ASSERT_TRUE(two.start(queueShard, "two", {"--redis", otherShard.url()}));
    }

    int keys(const Redis& shard, const std::string& pattern) const {
        return std::stoi(shard.query({"EVAL", "return #redis.call('KEYS', ARGV[1])", "0", pattern}));
    }
    // The shard that holds the match: the one with its match hash.
    const Redis* shardOf(const std::string& match) const {
        const bool first = keys(queueShard, "ronda:match:{" + match + "}") == 1;
        const bool second = keys(otherShard, "ronda:match:{" + match + "}") == 1;
        if (first == second) return nullptr;
        return first ? &queueShard : &otherShard;
    }
    // Makes pairs across the two instances until one lands on `shard` (a match id maps to
    // either shard evenly, so a few tries are enough).
    std::unique_ptr<Pair> pairOn(const Redis& shard, const std::string& tag) {
        for (int i = 0; i < 24; ++i) {
            auto pair = std::make_unique<Pair>();
            if (!pair->make(one.port(), two.port(), tag + std::to_string(i))) return nullptr;
            if (shardOf(pair->match) == &shard) return pair;
        }
        return nullptr;
    }

    Redis queueShard, otherShard;
    Server one, two;
};

TEST_F(Shards, PairsAcrossInstancesKeepTheirKeysOnOneShardAndRelayInOrder) {
    for (const Redis* shard : {&queueShard, &otherShard}) {
        const auto made = pairOn(*shard, shard == &queueShard ? "zero" : "one");
        ASSERT_TRUE(made);
        Pair& pair = *made;
        // Both inboxes beside the match hash, nothing of the pair on the other shard.
        const Redis& elsewhere = shard == &queueShard ? otherShard : queueShard;
        EXPECT_EQ(keys(*shard, "ronda:inbox:{" + pair.match + "}:*"), 2);
        EXPECT_EQ(keys(elsewhere, "*{" + pair.match + "}*"), 0);

        for (int i = 1; i <= 5; ++i) ASSERT_TRUE(pair.dealer.message(pair.match, 3, "d" + std::to_string(i)));
        ASSERT_TRUE(pair.other.message(pair.match, 4, "o1"));
        for (int i = 1; i <= 5; ++i) {
            const auto got = pair.other.expect(Op::Message);
            ASSERT_TRUE(got);
            EXPECT_EQ(got->fields[2], "d" + std::to_string(i));
        }
        const auto reply = pair.dealer.expect(Op::Message);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->fields[2], "o1");

        // The result is the match's record, on its shard.
        ASSERT_TRUE(pair.dealer.send(Op::Action, {"10", "21", "9"}));
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(shard->query({"EVAL", "return redis.call('HVALS', KEYS[1])[1]", "1", "ronda:result:{" + pair.match + "}"}), "21:9");
    }
    // The sessions and the queue live on the first shard only.
    Client waiting;
    ASSERT_TRUE(waiting.connect(two.port()));
    ASSERT_FALSE(waiting.hello("waiting").empty());
    waiting.send(Op::Quick);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(queueShard.query({"LLEN", "ronda:queue"}), "1");
    EXPECT_EQ(queueShard.query({"LINDEX", "ronda:queue", "0"}), waiting.token());
    EXPECT_EQ(keys(otherShard, "ronda:queue"), 0);
    EXPECT_EQ(keys(otherShard, "ronda:sess:*"), 0);
    EXPECT_GE(keys(queueShard, "ronda:sess:*"), 5);
}

TEST_F(Shards, AnAbandonedSearchIsNeverPairedAcrossInstances) {
    Client quitter, first, second;
    ASSERT_TRUE(quitter.connect(two.port()));
    ASSERT_FALSE(quitter.hello("quitter").empty());
    quitter.send(Op::Quick);
    std::this_thread::sleep_for(80ms);
    quitter.send(Op::Action, {"0", "0", "0"});
    std::this_thread::sleep_for(80ms);
    ASSERT_TRUE(first.connect(one.port()));
    ASSERT_FALSE(first.hello("first").empty());
    first.send(Op::Quick);
    std::this_thread::sleep_for(80ms);
    ASSERT_TRUE(second.connect(two.port()));
    ASSERT_FALSE(second.hello("second").empty());
    second.send(Op::Quick);

    const auto a = first.pairedWithin();
    const auto b = second.pairedWithin();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->fields[2], "second");
    EXPECT_EQ(b->fields[2], "first");
    EXPECT_FALSE(quitter.pairedWithin(300ms));
}

TEST_F(Shards, ARestartedShardEndsItsMatchesWithBothSidesToldAndSparesTheOthers) {
    const auto kept = pairOn(queueShard, "spared");
    const auto lost = pairOn(otherShard, "broken");
    ASSERT_TRUE(kept && lost);
    Pair &spared = *kept, &broken = *lost;
    otherShard.stop();
    ASSERT_TRUE(otherShard.start());
    for (Client* side : {&broken.dealer, &broken.other}) {
        const auto told = side->expect(Op::Message, 10s);
        ASSERT_TRUE(told) << "no silent hang";
        EXPECT_EQ(told->fields[1], "15");
    }
    // The pair kept on the first shard plays on.
    ASSERT_TRUE(spared.dealer.message(spared.match, 3, "still here"));
    const auto got = spared.other.expect(Op::Message);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->fields[2], "still here");
}

TEST_F(Shards, AnInstanceGivenTheShardsInAnotherOrderRefusesToStart) {
    Server swapped;
    EXPECT_FALSE(swapped.start(otherShard, "swapped", {"--redis", queueShard.url()}));
}

}  // namespace
}  // namespace servicetest
