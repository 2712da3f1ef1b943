/*
 * Checks how the service pairs players who ask for a quick match, on one instance and on two that
 * share a Redis. Clients greet, send Quick and then wait for a paired frame, whose fields give the
 * match id, the opponent's identity and whether the receiver deals. The earlier searcher is
 * expected to deal, so most tests pause between two searches to fix their order, as separate
 * connections have none of their own. Other tests end or repeat a search and check that no stale
 * entry is matched later.
 */
#include "service_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace servicetest {
namespace {

using host::wire::Op;

class Matchmaking : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(redis.start());
        ASSERT_TRUE(server.start(redis, "one"));
    }
    // Declared before the server so that it is destroyed after it: members are destroyed in
    // reverse order.
    Redis redis;
    Server server;
};

TEST_F(Matchmaking, TwoWaitingPlayersArePairedAndLearnEachOther) {
    Client first, second;
    ASSERT_TRUE(first.connect(server.port()));
    ASSERT_FALSE(first.hello("id-first", "Amina", "cGhvdG8=").empty());
    first.send(Op::Quick);
    // Gives the first search time to reach the queue; without the pause either player could become
    // the dealer.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(second.connect(server.port()));
    ASSERT_FALSE(second.hello("id-second", "Brahim", "NULL").empty());
    second.send(Op::Quick);

    const auto a = first.pairedWithin();
    const auto b = second.pairedWithin();
    ASSERT_TRUE(a && b);
    // delivery id, match, opponent id, name, photo, deals
    EXPECT_EQ(a->fields[1], b->fields[1]);
    // The last field is "1" for the player who waited and "0" for the one who arrived, so exactly
    // one side deals.
    EXPECT_EQ((std::vector<std::string>{a->fields[2], a->fields[3], a->fields[4], a->fields[5]}),
              (std::vector<std::string>{"id-second", "Brahim", "NULL", "1"}));
    EXPECT_EQ((std::vector<std::string>{b->fields[2], b->fields[3], b->fields[4], b->fields[5]}),
              (std::vector<std::string>{"id-first", "Amina", "cGhvdG8=", "0"}));
    // Neither learns the other's session.
    for (const auto& field : a->fields) EXPECT_NE(field, second.token());
    for (const auto& field : b->fields) EXPECT_NE(field, first.token());
}

TEST_F(Matchmaking, ThirdWaitsForAFourthAndAnAbandonedSearchIsNeverPaired) {
    Client quitter, one, two, three, four;
    // Joins one player at a time; the pause after Quick makes the order of the calls the order in
    // the queue.
    auto join = [&](Client& client, const std::string& id) {
        ASSERT_TRUE(client.connect(server.port()));
        ASSERT_FALSE(client.hello(id).empty());
        client.send(Op::Quick);
        std::this_thread::sleep_for(80ms);
    };
    join(quitter, "quitter");
    // This action withdraws the search while the player stays connected, so the later silence
    // towards it is not due to a lost connection.
    quitter.send(Op::Action, {"0", "0", "0"});
    std::this_thread::sleep_for(80ms);
    join(one, "one");
    join(two, "two");
    join(three, "three");

    const auto p1 = one.pairedWithin();
    const auto p2 = two.pairedWithin();
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->fields[2], "two");
    EXPECT_EQ(p2->fields[2], "one");
    // With the quitter gone, one and two form a pair and three is the odd one out. Had the quitter
    // stayed queued, it would have been paired with one, and two with three.
    EXPECT_FALSE(three.pairedWithin(700ms));

    join(four, "four");
    const auto p3 = three.pairedWithin();
    const auto p4 = four.pairedWithin();
    ASSERT_TRUE(p3 && p4);
    EXPECT_EQ(p3->fields[2], "four");
    EXPECT_EQ(p4->fields[2], "three");
    EXPECT_FALSE(quitter.pairedWithin(300ms));
}

TEST_F(Matchmaking, ARepeatedSearchWaitsOnceAndIsNeverPairedWithItself) {
    Client twice, partner, later;
    ASSERT_TRUE(twice.connect(server.port()));
    ASSERT_FALSE(twice.hello("twice").empty());
    twice.send(Op::Quick);
    twice.send(Op::Quick);
    // The wait shows that the player is not matched with itself, and gives the service time to
    // handle both requests before the queue length is read.
    EXPECT_FALSE(twice.pairedWithin(300ms));
    EXPECT_EQ(redis.query({"LLEN", "ronda:queue"}), "1");

    ASSERT_TRUE(partner.connect(server.port()));
    ASSERT_FALSE(partner.hello("partner").empty());
    partner.send(Op::Quick);
    const auto a = twice.pairedWithin();
    const auto b = partner.pairedWithin();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->fields[2], "partner");
    EXPECT_EQ(b->fields[2], "twice");

    ASSERT_TRUE(later.connect(server.port()));
    ASSERT_FALSE(later.hello("later").empty());
    // A leftover second entry for the first player would be matched with this search, so silence
    // on both sides shows that the pairing used up the only entry.
    later.send(Op::Quick);
    EXPECT_FALSE(later.pairedWithin(500ms)) << "a search asked twice was queued twice";
    EXPECT_FALSE(twice.pairedWithin(100ms));
}

TEST_F(Matchmaking, ASearchAbandonedAsItIsAnsweredEndsTheNewMatch) {
    Client waiting, quitter;
    ASSERT_TRUE(waiting.connect(server.port()));
    ASSERT_FALSE(waiting.hello("waiting").empty());
    waiting.send(Op::Quick);
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(quitter.connect(server.port()));
    ASSERT_FALSE(quitter.hello("quitter").empty());
    // Both frames go out in one write, so the withdrawal follows right behind the search that
    // completes the pair. The waiting player is still told of the match, and must then be told
    // that it ended.
    quitter.sendRaw(host::wire::encode({Op::Quick, {}}) + host::wire::encode({Op::Action, {"0", "0", "0"}}));
    ASSERT_TRUE(waiting.pairedWithin());
    const auto notice = waiting.expect(Op::Message, 2000ms);
    ASSERT_TRUE(notice) << "the opponent of a player who gave up was left waiting";
    EXPECT_EQ(notice->fields[1], "15");
}

TEST_F(Matchmaking, AWaitingPlayerWhoseConnectionDropsLeavesTheQueue) {
    Client gone, a, b;
    ASSERT_TRUE(gone.connect(server.port()));
    ASSERT_FALSE(gone.hello("gone").empty());
    gone.send(Op::Quick);
    std::this_thread::sleep_for(100ms);
    // No withdrawal is sent here: the service has to drop the entry because the connection closed.
    // If it stayed, the next player would be paired with someone who is gone.
    gone.close();
    std::this_thread::sleep_for(200ms);

    ASSERT_TRUE(a.connect(server.port()));
    ASSERT_FALSE(a.hello("a").empty());
    a.send(Op::Quick);
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(b.connect(server.port()));
    ASSERT_FALSE(b.hello("b").empty());
    b.send(Op::Quick);
    const auto pa = a.pairedWithin();
    const auto pb = b.pairedWithin();
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->fields[2], "b");
    EXPECT_EQ(pb->fields[2], "a");
}

TEST_F(Matchmaking, AcrossTwoInstancesThePlayerWhoWaitedDealsAndBothLearnTheirOpponent) {
    // The player who completes a pair hears of it in the store's reply, the waiting one by a
    // wake-up to its own instance: both ways, in both directions.
    Server second;
    ASSERT_TRUE(second.start(redis, "two"));
    // The first round has the waiter on the first instance and the arrival on the second; the
    // second round swaps them.
    for (const auto& [waiterPort, arrivalPort] : {std::pair{server.port(), second.port()}, std::pair{second.port(), server.port()}}) {
        Client waiter, arrival;
        ASSERT_TRUE(waiter.connect(waiterPort));
        ASSERT_FALSE(waiter.hello("waiter", "Waiting").empty());
        waiter.send(Op::Quick);
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(arrival.connect(arrivalPort));
        ASSERT_FALSE(arrival.hello("arrival", "Arriving").empty());
        arrival.send(Op::Quick);
        const auto w = waiter.pairedWithin(1000ms);
        const auto a = arrival.pairedWithin(1000ms);
        ASSERT_TRUE(w && a);
        EXPECT_EQ(w->fields[1], a->fields[1]);
        // The photo, field 4, is left out of the comparison because neither player sets one here.
        EXPECT_EQ((std::vector<std::string>{w->fields[2], w->fields[3], w->fields[5]}),
                  (std::vector<std::string>{"arrival", "Arriving", "1"}));
        EXPECT_EQ((std::vector<std::string>{a->fields[2], a->fields[3], a->fields[5]}),
                  (std::vector<std::string>{"waiter", "Waiting", "0"}));
    }
}

TEST_F(Matchmaking, ManyPlayersAtOnceArePairedOnceEach) {
    // Twenty simultaneous searches across two instances: every player ends in exactly one
    // match with exactly one other player.
    Server second;
    ASSERT_TRUE(second.start(redis, "two"));
    constexpr int kPlayers = 20;
    std::vector<Client> clients(kPlayers);
    for (int i = 0; i < kPlayers; ++i) {
        // Even players use the first instance and odd ones the second, ten on each.
        ASSERT_TRUE(clients[i].connect(i % 2 ? second.port() : server.port()));
        ASSERT_FALSE(clients[i].hello("m" + std::to_string(i)).empty());
    }
    // Searches start only after all the greetings are done, so that they overlap as closely as
    // possible on both instances.
    for (auto& client : clients) client.send(Op::Quick);
    std::map<std::string, std::vector<std::string>> matches;
    for (int i = 0; i < kPlayers; ++i) {
        const auto paired = clients[i].pairedWithin();
        ASSERT_TRUE(paired) << "player " << i;
        // Groups the players by the match id they were told; both sides of a pair land under the
        // same key.
        matches[paired->fields[1]].push_back("m" + std::to_string(i));
        EXPECT_NE(paired->fields[2], "m" + std::to_string(i));
    }
    EXPECT_EQ(matches.size(), kPlayers / 2u);
    // The count of ten matches alone would also accept one match of three and another of one, so
    // the size of each is checked as well.
    for (const auto& [match, players] : matches) EXPECT_EQ(players.size(), 2u) << match;
}

}  // namespace
}  // namespace servicetest
