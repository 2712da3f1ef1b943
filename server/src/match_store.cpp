#include "server/match_store.h"

namespace server {
namespace {

// What every script starts with. The time to live stays a string: Redis would format a Lua
// number back into text.
constexpr const char* kPrelude = R"lua(
local P = 'ronda:'
local ttl = ARGV[#ARGV]
)lua";

// What the scripts of a pair's own shard add: KEYS[1] is the match hash, ARGV[1] its id, and
// every other key they touch carries the same hash tag. append() adds an entry to a session's
// inbox; wake() tells the instance that serves the session about it, carrying the entry itself
// and the id of the one before, so that an instance that has delivered up to that one hands it
// on without reading the inbox. The wake-up is a MessagePack array of strings: token, match,
// previous id, id, then the entry's fields (packed in C, which costs Redis far less than
// building it in Lua).
constexpr const char* kPairPrelude = R"lua(
local mid = ARGV[1]
local m = P .. 'match:{' .. mid .. '}'
local NOTICE = {'kind', 'msg', 'type', '15', 'payload', '00_0'}
local function append(token, fields)
  local inbox = P .. 'inbox:{' .. mid .. '}:' .. token
  local id = redis.call('XADD', inbox, 'MAXLEN', '~', '1000', '*', unpack(fields))
  redis.call('EXPIRE', inbox, ttl)
  return id
end
local function wake(instance, token, previous, id, fields)
  local parts = {token, mid, previous or '0-0', id}
  for i = 1, #fields do parts[#parts + 1] = fields[i] end
  redis.call('PUBLISH', P .. 'wake:' .. instance, cmsgpack.pack(parts))
end
local function deliver(token, fields)
  local id = append(token, fields)
  local v = redis.call('HMGET', m, 'inst:' .. token, 'last:' .. token)
  redis.call('HSET', m, 'last:' .. token, id)
  if v[1] then wake(v[1], token, v[2], id, fields) end
end
local function other(first, second, token)
  if first == token then return second end
  return first
end
-- Writes the match and both pairing entries: x holds the dealer's token, id, name, picture
-- and instance, the same of the other side, and the asking instance. When one side ended the
-- match before this got here (an abandon or a drop just after the queue step), it ends as it
-- would have then. The asking side's own entry comes back in the reply when it is served by
-- the asking instance.
local function writePair(x)
  local a, b, here = x[1], x[6], x[11]
  local early = redis.call('HMGET', m, 'state', 'reason', 'by')
  local theirs = {'kind', 'paired', 'match', mid, 'pid', x[7], 'name', x[8], 'photo', x[9], 'first', '1'}
  local mine = {'kind', 'paired', 'match', mid, 'pid', x[2], 'name', x[3], 'photo', x[4], 'first', '0'}
  local theirId = append(a, theirs)
  local myId = append(b, mine)
  redis.call('HSET', m, 'first', a, 'second', b, 'state', 'live', 'inst:' .. a, x[5], 'inst:' .. b, x[10],
             'last:' .. a, theirId, 'last:' .. b, myId)
  redis.call('EXPIRE', m, ttl)
  wake(x[5], a, nil, theirId, theirs)
  local reply = 'paired'
  if x[10] ~= here then
    wake(x[10], b, nil, myId, mine)
  else
    reply = {'paired', '0-0', myId}
    for i = 1, #mine do reply[#reply + 1] = mine[i] end
  end
  if early[1] == 'ended' then
    redis.call('HSET', m, 'state', 'ended', 'reason', early[2])
    if early[2] ~= 'left' and early[2] ~= 'result' then
      deliver(other(a, b, early[3]), NOTICE)
      if early[2] == 'vanished' then deliver(early[3], NOTICE) end
    end
  end
  return reply
end
)lua";

// Shard 0.
constexpr const char* kOpen = R"lua(
local s = P .. 'sess:' .. ARGV[1]
redis.call('HSET', s, 'pid', ARGV[2], 'name', ARGV[3], 'photo', ARGV[4], 'instance', ARGV[5],
           'state', 'idle', 'match', '', 'first', '0', 'gen', '1')
redis.call('EXPIRE', s, ttl)
return 1
)lua";

constexpr const char* kResume = R"lua(
local s = P .. 'sess:' .. ARGV[1]
if redis.call('EXISTS', s) == 0 then return false end
local gen = redis.call('HINCRBY', s, 'gen', 1)
redis.call('HSET', s, 'instance', ARGV[2])
redis.call('EXPIRE', s, ttl)
local v = redis.call('HMGET', s, 'pid', 'state', 'match', 'first', 'name', 'photo')
return {tostring(gen), v[1], v[2], v[3], v[4], v[5], v[6]}
)lua";

// Pairs the session with the oldest waiting session that is still waiting, or queues it. The
// waiting side deals. Only the other side is read in full: the asking instance knows its own
// player. A session is in the queue only while its state is "waiting". The reply names the
// session's previous match, which the caller ends, and for a pair the other side's token, id,
// name, picture and instance, which the caller writes on the pair's shard with its own
// player's; or, given its own player and instance (ARGV[3..6]: one server holds everything),
// it writes the pair itself and replies {"written", previous, what writePair gave after
// "paired"}.
constexpr const char* kSearch = R"lua(
local mid, me = ARGV[1], ARGV[2]
local s = P .. 'sess:' .. me
local v = redis.call('HMGET', s, 'state', 'match')
if not v[1] then return 'gone' end
redis.call('EXPIRE', s, ttl)
local previous = v[2] or ''
local queue = P .. 'queue'
if v[1] == 'waiting' then redis.call('LREM', queue, 0, me) end
while true do
  local other = redis.call('LPOP', queue)
  if not other then
    redis.call('RPUSH', queue, me)
    redis.call('HSET', s, 'state', 'waiting', 'match', '')
    return {'waiting', previous}
  end
  local w = other ~= me and redis.call('HMGET', P .. 'sess:' .. other, 'state', 'pid', 'name', 'photo', 'instance')
  if w and w[1] == 'waiting' then
    redis.call('HSET', P .. 'sess:' .. other, 'state', 'paired', 'match', mid, 'first', '1')
    redis.call('HSET', s, 'state', 'paired', 'match', mid, 'first', '0')
    if #ARGV < 7 then return {'paired', previous, other, w[2], w[3], w[4], w[5]} end
    -- One server holds the pair's keys too: written in the same step.
    local written = writePair({other, w[2], w[3], w[4], w[5], me, ARGV[3], ARGV[4], ARGV[5], ARGV[6], ARGV[6]})
    if type(written) ~= 'table' then return {'written', previous} end
    return {'written', previous, unpack(written, 2)}
  end
end
)lua";

// Leaves the queue; a session paired just now names its new match, which the caller ends.
constexpr const char* kAbandon = R"lua(
local me = ARGV[1]
local s = P .. 'sess:' .. me
redis.call('LREM', P .. 'queue', 0, me)
local v = redis.call('HMGET', s, 'state', 'match')
if v[1] == 'waiting' then redis.call('HSET', s, 'state', 'idle') end
if v[1] == 'paired' then
  redis.call('HSET', s, 'state', 'idle')
  return v[2]
end
return ''
)lua";

// The session's part of ending: it leaves the queue and goes idle. The reply is the match
// to end ('' for none), or nil when the session was resumed since or is in another match.
constexpr const char* kLeave = R"lua(
local me = ARGV[1]
local s = P .. 'sess:' .. me
if ARGV[3] ~= '' and redis.call('HGET', s, 'gen') ~= ARGV[3] then return false end
redis.call('LREM', P .. 'queue', 0, me)
local mid = redis.call('HGET', s, 'match')
if ARGV[2] ~= '' and mid ~= ARGV[2] then return false end
if redis.call('EXISTS', s) == 1 then redis.call('HSET', s, 'state', 'idle') end
return mid or ''
)lua";

constexpr const char* kCurrent = R"lua(
return redis.call('HMGET', P .. 'sess:' .. ARGV[1], 'state', 'match')
)lua";

constexpr const char* kForget = R"lua(
redis.call('LREM', P .. 'queue', 0, ARGV[1])
redis.call('DEL', P .. 'sess:' .. ARGV[1])
return 1
)lua";

constexpr const char* kPair = R"lua(
return writePair({unpack(ARGV, 2, 12)})
)lua";

// A match not written yet (its pair script is on its way) is recorded as ended, and the pair
// script ends it when it arrives.
constexpr const char* kEndMatch = R"lua(
local me, reason = ARGV[2], ARGV[3]
local v = redis.call('HMGET', m, 'state', 'first', 'second')
if not v[1] then
  redis.call('HSET', m, 'state', 'ended', 'reason', reason, 'by', me)
  redis.call('EXPIRE', m, ttl)
  return 'early'
end
if v[2] ~= me and v[3] ~= me then return 'notyours' end
if reason == 'result' then
  local r = P .. 'result:{' .. mid .. '}'
  redis.call('HSET', r, ARGV[4], ARGV[5])
  redis.call('EXPIRE', r, ARGV[6])
end
if v[1] ~= 'live' then return 'ended' end
redis.call('HSET', m, 'state', 'ended', 'reason', reason)
if reason ~= 'left' and reason ~= 'result' then
  deliver(other(v[2], v[3], me), NOTICE)
  if reason == 'vanished' then deliver(me, NOTICE) end
end
return 'ok'
)lua";

// Membership, sequence and role are checked where the message is stored. A 15 (left) or 2
// (lost on time) ends the match: it is the last message of the pair.
constexpr const char* kSend = R"lua(
local me = ARGV[2]
local v = redis.call('HMGET', m, 'state', 'first', 'second', 'in:' .. me)
if v[2] ~= me and v[3] ~= me then return 'notyours' end
if v[1] ~= 'live' then return 'ended' end
if tonumber(ARGV[3]) <= tonumber(v[4] or '0') then return 'dup' end
if ARGV[4] == '17' and v[2] ~= me then return 'notdealer' end
redis.call('HSET', m, 'in:' .. me, ARGV[3])
deliver(other(v[2], v[3], me), {'kind', 'msg', 'type', ARGV[4], 'payload', ARGV[5]})
if ARGV[4] == '15' or ARGV[4] == '2' then redis.call('HSET', m, 'state', 'ended', 'reason', 'message') end
return 'ok'
)lua";

// A resumed session is served by another instance from now on.
constexpr const char* kClaim = R"lua(
local v = redis.call('HMGET', m, 'first', 'second')
if v[1] == ARGV[2] or v[2] == ARGV[2] then redis.call('HSET', m, 'inst:' .. ARGV[2], ARGV[3]) end
return 1
)lua";

// A match whose opponent sits on an instance that stopped beating ends: that instance is
// gone, and the opponent did not come back through another one in time.
constexpr const char* kWatch = R"lua(
local me = ARGV[2]
local v = redis.call('HMGET', m, 'state', 'first', 'second')
if v[1] ~= 'live' then return 'ended' end
if v[2] ~= me and v[3] ~= me then return 'none' end
local instance = redis.call('HGET', m, 'inst:' .. other(v[2], v[3], me))
if instance and redis.call('EXISTS', P .. 'alive:' .. instance) == 1 then return 'ok' end
redis.call('HSET', m, 'state', 'ended', 'reason', 'instance lost')
deliver(me, NOTICE)
return 'lost'
)lua";

constexpr const char* kSessionScripts[] = {kOpen, kResume, kSearch, kAbandon, kLeave, kCurrent, kForget};
constexpr const char* kPairScripts[] = {kPair, kEndMatch, kSend, kClaim, kWatch};

}  // namespace

MatchStore::MatchStore(std::vector<RedisWorker*> shards, std::string instance, StoreTimes times)
    : shards_(std::move(shards)), instance_(std::move(instance)), times_(times) {
    // Every shard loads every script, in the same order, so an index names a script on any.
    // The search writes the pair itself only where one server holds everything; elsewhere it
    // goes without the pair's functions, which would cost it their setting up on every call.
    const bool oneServer = shards_.size() == 1;
    for (RedisWorker* shard : shards_) {
        for (const char* body : kSessionScripts) {
            const bool writesPairs = oneServer && body == kSearch;
            shaIndex_[body] = shard->addScript(std::string(kPrelude) + (writesPairs ? kPairPrelude : "") + body);
        }
        for (const char* body : kPairScripts)
            shaIndex_[body] = shard->addScript(std::string(kPrelude) + kPairPrelude + body);
    }
}

std::size_t MatchStore::shardOf(const std::string& matchId) const {
    // FNV-1a: the same on every instance and every build.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : matchId) hash = (hash ^ c) * 1099511628211ull;
    // From three servers on, the first keeps only the queue and the sessions, so that every
    // instance's searches have its thread to themselves; the pairs go to the others.
    if (shards_.size() >= 3) return 1 + static_cast<std::size_t>(hash % (shards_.size() - 1));
    return static_cast<std::size_t>(hash % shards_.size());
}

std::string MatchStore::checkLayout() {
    const std::string count = std::to_string(shards_.size());
    for (std::size_t i = 0; i < shards_.size(); ++i) {
        const std::string place = std::to_string(i) + "/" + count;
        const auto reply = shards_[i]->commandNow({"SET", "ronda:shard", place, "NX", "GET"});
        if (reply.isError()) return reply.text;
        if (reply.kind == RedisValue::Kind::String && reply.text != place)
            return "shard " + std::to_string(i + 1) + " of " + count + " is listed by another instance as shard " +
                   reply.text + " (INDEX/COUNT, from 0): every instance needs the same --redis list, in the same order";
    }
    return {};
}

void MatchStore::run(std::size_t shard, const char* body, std::vector<std::string> keys,
                     std::vector<std::string> args, int ttl, Done done, bool first) {
    RedisWorker& redis = *shards_[shard];
    std::vector<std::string> argv{"EVALSHA", redis.scriptSha(shaIndex_.at(body)), std::to_string(keys.size())};
    for (auto& key : keys) argv.push_back(std::move(key));
    for (auto& arg : args) argv.push_back(std::move(arg));
    argv.push_back(std::to_string(ttl));
    if (first) return redis.commandFirst(std::move(argv), std::move(done));
    redis.command(std::move(argv), std::move(done));
}

void MatchStore::open(const std::string& token, const std::string& playerId, const std::string& name,
                      const std::string& photo, Done done) {
    run(0, kOpen, {}, {token, playerId, name, photo, instance_}, times_.sessionSeconds, std::move(done));
}

void MatchStore::resume(const std::string& token, Done done) {
    run(0, kResume, {}, {token, instance_}, times_.sessionSeconds, [this, token, done = std::move(done)](RedisValue reply) {
        // The pair's shard routes the session's wake-ups here from now on; sent before the
        // caller's first read of the inbox, on the same connection.
        if (reply.kind == RedisValue::Kind::Array && reply.items.size() == 7 && !reply.items[3].text.empty()) {
            const std::string& mid = reply.items[3].text;
            run(shardOf(mid), kClaim, {matchKey(mid)}, {mid, token, instance_}, times_.sessionSeconds, nullptr);
        }
        done(std::move(reply));
    });
}

void MatchStore::quick(const std::string& token, const Player& player, const std::string& newMatchId, Done done) {
    // With one server the search writes the pair in the same script, a Redis call saved.
    std::vector<std::string> args{newMatchId, token};
    if (shards_.size() == 1) args.insert(args.end(), {player.id, player.name, player.photo, instance_});
    run(0, kSearch, {matchKey(newMatchId)}, std::move(args), times_.sessionSeconds,
        [this, token, player, newMatchId, done = std::move(done)](RedisValue reply) {
            if (reply.kind != RedisValue::Kind::Array || reply.items.size() < 2) return done(std::move(reply));
            const auto& v = reply.items;
            // A search ends the match the session was in; the opponent is told.
            if (!v[1].text.empty()) endMatch(v[1].text, token, "searched", "", 0, 0, nullptr);
            if (v[0].text == "written") {
                if (v.size() == 2) return done(RedisValue{RedisValue::Kind::String, 0, "paired", {}});
                RedisValue own{RedisValue::Kind::Array, 0, {}, {RedisValue{RedisValue::Kind::String, 0, "paired", {}}}};
                own.items.insert(own.items.end(), v.begin() + 2, v.end());
                return done(std::move(own));
            }
            if (v[0].text != "paired" || v.size() != 7) return done(RedisValue{RedisValue::Kind::String, 0, "waiting", {}});
            // The dealer (who waited) as the search read it, then this instance's own player.
            std::vector<std::string> args{newMatchId};
            for (std::size_t i = 2; i < v.size(); ++i) args.push_back(v[i].text);
            args.insert(args.end(), {token, player.id, player.name, player.photo, instance_, instance_});
            // The pair is decided: writing it goes ahead of the searches still queued.
            run(shardOf(newMatchId), kPair, {matchKey(newMatchId)}, std::move(args), times_.sessionSeconds, done, true);
        });
}

void MatchStore::abandon(const std::string& token, Done done) {
    run(0, kAbandon, {}, {token}, times_.sessionSeconds, [this, token, done = std::move(done)](RedisValue reply) {
        if (reply.kind != RedisValue::Kind::String || reply.text.empty()) return done(std::move(reply));
        endMatch(reply.text, token, "abandoned", "", 0, 0, done);
    });
}

void MatchStore::send(const std::string& token, const std::string& matchId, long long sequence, int type,
                      const std::string& payload, Done done) {
    run(shardOf(matchId), kSend, {matchKey(matchId)},
        {matchId, token, std::to_string(sequence), std::to_string(type), payload}, times_.sessionSeconds, std::move(done));
}

void MatchStore::endMatch(const std::string& matchId, const std::string& token, const std::string& reason,
                          const std::string& playerId, int a, int b, Done done) {
    run(shardOf(matchId), kEndMatch, {matchKey(matchId)},
        {matchId, token, reason, playerId, std::to_string(a) + ":" + std::to_string(b), std::to_string(times_.resultSeconds)},
        times_.sessionSeconds, std::move(done));
}

void MatchStore::end(const std::string& token, const std::string& matchId, const std::string& reason,
                     const std::string& playerId, int a, int b, const std::string& generation, Done done) {
    if (!matchId.empty() && generation.empty()) return endMatch(matchId, token, reason, playerId, a, b, std::move(done));
    run(0, kLeave, {}, {token, matchId, generation}, times_.sessionSeconds,
        [this, token, reason, playerId, a, b, done = std::move(done)](RedisValue reply) {
            if (reply.kind != RedisValue::Kind::String || reply.text.empty()) {
                if (done) done(std::move(reply));
                return;
            }
            endMatch(reply.text, token, reason, playerId, a, b, done);
        });
}

void MatchStore::forget(const std::string& token, const std::string& matchId, Done done) {
    if (!matchId.empty()) shards_[shardOf(matchId)]->command({"DEL", inboxKey(matchId, token)}, nullptr);
    run(0, kForget, {}, {token}, times_.sessionSeconds, std::move(done));
}

void MatchStore::watchOpponent(const std::string& token, const std::string& matchId, Done done) {
    run(shardOf(matchId), kWatch, {matchKey(matchId)}, {matchId, token}, times_.sessionSeconds, std::move(done));
}

void MatchStore::currentMatch(const std::string& token, Done done) {
    run(0, kCurrent, {}, {token}, times_.sessionSeconds, std::move(done));
}

void MatchStore::heartbeat(int milliseconds) {
    for (RedisWorker* shard : shards_)
        shard->command({"SET", "ronda:alive:" + instance_, "1", "PX", std::to_string(milliseconds)}, nullptr);
}

void MatchStore::pull(const std::string& token, const std::string& matchId, const std::string& cursor, int count,
                      Done done) {
    shards_[shardOf(matchId)]->command(
        {"XRANGE", inboxKey(matchId, token), "(" + cursor, "+", "COUNT", std::to_string(count)}, std::move(done));
}

}  // namespace server
