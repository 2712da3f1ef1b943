#pragma once
// The service's shared state in Redis: sessions, the one waiting queue, matches, each
// session's inbox stream and the kept results. Every change that involves two players runs as
// one Lua script, so that Redis applies it atomically whichever instance asks: two instances
// never pair one player twice, and a message is stored in the opponent's inbox only after the
// sender's membership, sequence number and role were checked in the same step.
//
// Keys (prefix "ronda:"): sess:TOKEN (hash), queue (list of tokens), match:ID (hash),
// inbox:TOKEN (stream), result:ID (hash of player id -> "a:b"), alive:INSTANCE (expires
// unless the instance renews it), wake:INSTANCE (pub/sub channel carrying the token whose
// inbox grew, with the new entry).

#include "server/redis_worker.h"

#include <functional>
#include <map>
#include <string>

namespace server {

struct StoreTimes {
    int sessionSeconds = 3600;  // a session, its inbox and its match, refreshed on use
    int resultSeconds = 7 * 24 * 3600;
};

class MatchStore {
public:
    using Done = std::function<void(RedisValue)>;

    MatchStore(RedisWorker& redis, std::string instance, StoreTimes times = {});

    const std::string& instance() const { return instance_; }
    static std::string wakeChannel(const std::string& instance) { return "ronda:wake:" + instance; }

    void open(const std::string& token, const std::string& playerId, const std::string& name,
              const std::string& photo, Done done);
    // Reply: nil for an unknown session, else {gen, player id, state, match, first, lastin}.
    void resume(const std::string& token, Done done);
    // Reply: "waiting", "paired" or "gone"; or, when the session is served by this instance
    // and was paired, {"paired", previous inbox id, id, the pairing entry's fields...}.
    void quick(const std::string& token, const std::string& newMatchId, Done done);
    void abandon(const std::string& token, Done done);
    // Reply: "ok", "dup", "ended", "notyours" or "notdealer".
    void send(const std::string& token, const std::string& matchId, long long sequence, int type,
              const std::string& payload, Done done);
    // Ends the session's match for `reason` ("left", "result", "vanished", "misbehaved",
    // "shutdown"); the last three tell the opponent with message 15. A non-empty `generation`
    // makes it do nothing when the session was resumed since.
    void end(const std::string& token, const std::string& matchId, const std::string& reason, int a, int b,
             const std::string& generation, Done done);
    void forget(const std::string& token, Done done);
    // Ends the session's match, telling it with message 15, when the opponent's instance is
    // no longer alive.
    void watchOpponent(const std::string& token, Done done);
    // This instance is alive for the next `milliseconds`.
    void heartbeat(int milliseconds);
    // Reply: the inbox entries after `cursor`, oldest first, at most `count`.
    void pull(const std::string& token, const std::string& cursor, int count, Done done);

private:
    std::vector<std::string> script(const char* body, std::vector<std::string> args, int ttl) const;

    RedisWorker& redis_;
    std::map<const char*, std::size_t> shaIndex_;
    std::string instance_;
    StoreTimes times_;
};

}  // namespace server
