#pragma once
// The service's shared state in Redis, spread over an ordered list of Redis servers (shards)
// that every instance is given in the same order. Every change runs as one Lua script, which
// Redis applies atomically whichever instance asks.
//
// Shard 0 holds the one waiting queue and the sessions (who waits, who is paired with which
// match): a search, an abandon and a drop are one script there, so no player is ever paired
// twice, two instances never pair one player at once, and abandoning stays atomic with
// pairing. A pair's own keys (its match hash with both sides' serving instance, inbox
// position and last stored sequence number, both inbox streams, the result record) live on
// the shard its match id maps to (from three shards on, never shard 0, whose one thread every
// instance's searches share), under the hash tag {ID}; the instance that made the pair
// writes them there in a second script once the queue step has decided the pair, before
// either side is told. Relaying, resuming, ending and the instance-alive checks then run on
// that shard alone. With one shard everything lives on that one server.
//
// Keys (prefix "ronda:"), shard 0: sess:TOKEN (hash), queue (list of tokens), shard (this
// server's place in the list, "INDEX/COUNT"). The match's shard: match:{ID} (hash),
// inbox:{ID}:TOKEN (stream), result:{ID} (hash of player id -> "a:b"). Every shard:
// alive:INSTANCE (expires unless the instance renews it), wake:INSTANCE (pub/sub channel
// carrying the token whose inbox grew, with the new entry).

#include "server/redis_worker.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace server {

struct StoreTimes {
    int sessionSeconds = 3600;  // a session, its inbox and its match, refreshed on use
    int resultSeconds = 7 * 24 * 3600;
};

// A player as the opponent is shown it: the id, name and picture its client gave.
struct Player {
    std::string id;
    std::string name;
    std::string photo;
};

class MatchStore {
public:
    using Done = std::function<void(RedisValue)>;

    // `shards` in the order every instance lists them; shard 0 holds the queue.
    MatchStore(std::vector<RedisWorker*> shards, std::string instance, StoreTimes times = {});

    const std::string& instance() const { return instance_; }
    static std::string wakeChannel(const std::string& instance) { return "ronda:wake:" + instance; }
    std::size_t shardCount() const { return shards_.size(); }
    // The shard that holds a match's keys: a stable hash of its id. With three or more shards,
    // never shard 0.
    std::size_t shardOf(const std::string& matchId) const;
    static std::string matchKey(const std::string& matchId) { return "ronda:match:{" + matchId + "}"; }
    static std::string inboxKey(const std::string& matchId, const std::string& token) {
        return "ronda:inbox:{" + matchId + "}:" + token;
    }
    static std::string resultKey(const std::string& matchId) { return "ronda:result:{" + matchId + "}"; }
    // Records each shard's place in the list, or finds it recorded otherwise by an instance
    // given another list; the problem, empty when the list agrees. Before the workers start.
    std::string checkLayout();

    void open(const std::string& token, const std::string& playerId, const std::string& name,
              const std::string& photo, Done done);
    // Reply: nil for an unknown session, else {gen, player id, state, match, first, name, photo}.
    void resume(const std::string& token, Done done);
    // Reply: "waiting", "paired" or "gone"; or, when the session is served by this instance
    // and was paired, {"paired", previous inbox id, id, the pairing entry's fields...}.
    // `player` is the session's own, shown to the opponent it is paired with.
    void quick(const std::string& token, const Player& player, const std::string& newMatchId, Done done);
    void abandon(const std::string& token, Done done);
    // Reply: "ok", "dup", "ended", "notyours" or "notdealer".
    void send(const std::string& token, const std::string& matchId, long long sequence, int type,
              const std::string& payload, Done done);
    // Ends the session's match for `reason` ("left", "result", "vanished", "misbehaved",
    // "shutdown"); the last three tell the opponent with message 15. Without `matchId`, the
    // match is the one the session is in on shard 0, and a waiting session leaves the queue.
    // A non-empty `generation` makes it do nothing when the session was resumed since.
    void end(const std::string& token, const std::string& matchId, const std::string& reason,
             const std::string& playerId, int a, int b, const std::string& generation, Done done);
    void forget(const std::string& token, const std::string& matchId, Done done);
    // Ends the match, telling the session with message 15, when the opponent's instance is no
    // longer alive.
    void watchOpponent(const std::string& token, const std::string& matchId, Done done);
    // Reply for a session: {state, match} on shard 0 (a waiting session learns its match).
    void currentMatch(const std::string& token, Done done);
    // This instance is alive for the next `milliseconds`, on every shard.
    void heartbeat(int milliseconds);
    // Reply: the entries of the session's inbox in that match after `cursor`, oldest first.
    void pull(const std::string& token, const std::string& matchId, const std::string& cursor, int count, Done done);

private:
    void run(std::size_t shard, const char* body, std::vector<std::string> keys, std::vector<std::string> args,
             int ttl, Done done, bool first = false);
    void endMatch(const std::string& matchId, const std::string& token, const std::string& reason,
                  const std::string& playerId, int a, int b, Done done);

    std::vector<RedisWorker*> shards_;
    std::map<const char*, std::size_t> shaIndex_;
    std::string instance_;
    StoreTimes times_;
};

}  // namespace server
