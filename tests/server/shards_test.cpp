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

// Three servers: the first keeps only the queue and the sessions, the pairs go to the other two.
class ThreeShards : public ::testing::Test {
protected:
    void SetUp() override {
        for (Redis* shard : {&queueShard, &pairShardA, &pairShardB}) ASSERT_TRUE(shard->start());
        const std::vector<std::string> rest{"--redis", pairShardA.url(), "--redis", pairShardB.url()};
        ASSERT_TRUE(one.start(queueShard, "one", rest));
        ASSERT_TRUE(two.start(queueShard, "two", rest));
    }
    bool holds(const Redis& shard, const std::string& match) const {
        return shard.query({"EXISTS", "ronda:match:{" + match + "}"}) == "1";
    }

    Redis queueShard, pairShardA, pairShardB;
    Server one, two;
};

TEST_F(ThreeShards, PairsAvoidTheQueueServerAndShowEachPlayerAsItsClientGaveIt) {
    // A pair across the instances: each side is shown as its own client greeted, whichever
    // instance writes the pair.
    Client dealer, other;
    ASSERT_TRUE(dealer.connect(one.port()));
    ASSERT_FALSE(dealer.hello("id-dealer", "Amina", "cGhvdG8=").empty());
    dealer.send(Op::Quick);
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(other.connect(two.port()));
    ASSERT_FALSE(other.hello("id-other", "Brahim", "NULL").empty());
    other.send(Op::Quick);
    const auto a = dealer.pairedWithin();
    const auto b = other.pairedWithin();
    ASSERT_TRUE(a && b);
    EXPECT_EQ((std::vector<std::string>{a->fields[2], a->fields[3], a->fields[4]}),
              (std::vector<std::string>{"id-other", "Brahim", "NULL"}));
    EXPECT_EQ((std::vector<std::string>{b->fields[2], b->fields[3], b->fields[4]}),
              (std::vector<std::string>{"id-dealer", "Amina", "cGhvdG8="}));

    // The dealer comes back through the other instance and searches again, after a newcomer:
    // the instance that resumed it shows it as it first greeted.
    const std::string token = dealer.token();
    dealer.close();
    ASSERT_TRUE(dealer.connect(two.port()));
    ASSERT_TRUE(dealer.send(Op::Resume, {std::string(host::wire::kMagic), "1", token, a->fields[0]}));
    ASSERT_TRUE(dealer.expect(Op::Welcome));
    Client newcomer;
    ASSERT_TRUE(newcomer.connect(one.port()));
    ASSERT_FALSE(newcomer.hello("id-newcomer").empty());
    newcomer.send(Op::Quick);
    std::this_thread::sleep_for(100ms);
    dealer.send(Op::Quick);
    const auto seen = newcomer.pairedWithin();
    ASSERT_TRUE(seen);
    EXPECT_EQ((std::vector<std::string>{seen->fields[2], seen->fields[3], seen->fields[4], seen->fields[5]}),
              (std::vector<std::string>{"id-dealer", "Amina", "cGhvdG8=", "1"}));

    // Pairs land on both other servers, never on the first, and relay there.
    bool usedA = false, usedB = false;
    for (const std::string& match : {a->fields[1], seen->fields[1]}) {
        EXPECT_FALSE(holds(queueShard, match));
        usedA = usedA || holds(pairShardA, match);
        usedB = usedB || holds(pairShardB, match);
    }
    for (int i = 0; i < 24 && !(usedA && usedB); ++i) {
        Pair pair;
        ASSERT_TRUE(pair.make(one.port(), two.port(), "spread" + std::to_string(i)));
        ASSERT_FALSE(holds(queueShard, pair.match));
        const bool onA = holds(pairShardA, pair.match), onB = holds(pairShardB, pair.match);
        ASSERT_NE(onA, onB);
        if ((onA && usedA) || (onB && usedB)) continue;
        usedA = usedA || onA;
        usedB = usedB || onB;
        ASSERT_TRUE(pair.dealer.message(pair.match, 17, "1_7;"));
        const auto stock = pair.other.expect(Op::Message);
        ASSERT_TRUE(stock);
        EXPECT_EQ(stock->fields[2], "1_7;");
    }
    EXPECT_TRUE(usedA && usedB);
    EXPECT_EQ(queueShard.query({"EVAL", "return #redis.call('KEYS', 'ronda:*{*')", "0"}), "0");
}

}  // namespace
}  // namespace servicetest
