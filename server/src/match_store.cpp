#include "server/match_store.h"

namespace server {
namespace {

// Helpers every script starts with. append() adds an entry to a session's inbox; wake() tells
// the instance that serves the session about it, carrying the entry itself and the id of the
// one before, so that an instance that has delivered up to that one hands it on without
// reading the inbox. The wake-up is a MessagePack array of strings: token, previous id, id,
// then the entry's fields (packed in C, which costs Redis far less than building it in Lua).
// The time to live stays a string: Redis would format a Lua number back into text.
constexpr const char* kPrelude = R"lua(
local P = 'ronda:'
local ttl = ARGV[#ARGV]
local function append(token, fields)
  local inbox = P .. 'inbox:' .. token
  local id = redis.call('XADD', inbox, 'MAXLEN', '~', '1000', '*', unpack(fields))
  redis.call('EXPIRE', inbox, ttl)
  return id
end
local function wake(instance, token, previous, id, fields)
  local parts = {token, previous or '0-0', id}
  for i = 1, #fields do parts[#parts + 1] = fields[i] end
  redis.call('PUBLISH', P .. 'wake:' .. instance, cmsgpack.pack(parts))
end
local function deliver(token, fields)
  local id = append(token, fields)
  local s = P .. 'sess:' .. token
  local v = redis.call('HMGET', s, 'instance', 'last')
  if not v[1] then return end
  redis.call('HSET', s, 'last', id)
  wake(v[1], token, v[2], id, fields)
end
local function opponent(match, token)
  local m = redis.call('HMGET', P .. 'match:' .. match, 'first', 'second')
  if m[1] == token then return m[2] end
  return m[1]
end
)lua";

constexpr const char* kOpen = R"lua(
local s = P .. 'sess:' .. ARGV[1]
redis.call('HSET', s, 'pid', ARGV[2], 'name', ARGV[3], 'photo', ARGV[4], 'instance', ARGV[5],
           'state', 'idle', 'match', '', 'first', '0', 'lastin', '0', 'gen', '1')
redis.call('EXPIRE', s, ttl)
return 1
)lua";

constexpr const char* kResume = R"lua(
local s = P .. 'sess:' .. ARGV[1]
if redis.call('EXISTS', s) == 0 then return false end
local gen = redis.call('HINCRBY', s, 'gen', 1)
redis.call('HSET', s, 'instance', ARGV[2])
redis.call('EXPIRE', s, ttl)
local v = redis.call('HMGET', s, 'pid', 'state', 'match', 'first', 'lastin')
return {tostring(gen), v[1], v[2], v[3], v[4], v[5]}
)lua";

// Ends a live match of the session first (the opponent is told), then pairs it with the
// oldest waiting session that is still waiting, or queues it. The waiting side deals. Each
// session is read once; a session is in the queue only while its state is "waiting". When
// the caller's session is served by the calling instance (ARGV[3]), its own pairing entry
// comes back in the reply instead of as a wake-up.
constexpr const char* kQuick = R"lua(
local me, mid, here = ARGV[1], ARGV[2], ARGV[3]
local s = P .. 'sess:' .. me
local v = redis.call('HMGET', s, 'state', 'match', 'pid', 'name', 'photo', 'instance', 'last')
if not v[3] then return 'gone' end
redis.call('EXPIRE', s, ttl)
if v[2] and v[2] ~= '' and redis.call('HGET', P .. 'match:' .. v[2], 'state') == 'live' then
  redis.call('HSET', P .. 'match:' .. v[2], 'state', 'ended', 'reason', 'left')
  deliver(opponent(v[2], me), {'kind', 'msg', 'type', '15', 'payload', '00_0'})
end
local queue = P .. 'queue'
if v[1] == 'waiting' then redis.call('LREM', queue, 0, me) end
while true do
  local other = redis.call('LPOP', queue)
  if not other then
    redis.call('RPUSH', queue, me)
    redis.call('HSET', s, 'state', 'waiting', 'match', '')
    return 'waiting'
  end
  local o = P .. 'sess:' .. other
  local w = other ~= me and redis.call('HMGET', o, 'state', 'pid', 'name', 'photo', 'instance', 'last')
  if w and w[1] == 'waiting' then
    local m = P .. 'match:' .. mid
    redis.call('HSET', m, 'first', other, 'second', me, 'state', 'live')
    redis.call('EXPIRE', m, ttl)
    local theirs = {'kind', 'paired', 'match', mid, 'pid', v[3], 'name', v[4], 'photo', v[5], 'first', '1'}
    local mine = {'kind', 'paired', 'match', mid, 'pid', w[2], 'name', w[3], 'photo', w[4], 'first', '0'}
    local theirId = append(other, theirs)
    local myId = append(me, mine)
    redis.call('HSET', o, 'state', 'paired', 'match', mid, 'first', '1', 'last', theirId)
    redis.call('HSET', s, 'state', 'paired', 'match', mid, 'first', '0', 'last', myId)
    wake(w[5], other, w[6], theirId, theirs)
    if v[6] ~= here then
      wake(v[6], me, v[7], myId, mine)
      return 'paired'
    end
    local reply = {'paired', v[7] or '0-0', myId}
    for i = 1, #mine do reply[#reply + 1] = mine[i] end
    return reply
  end
end
)lua";

// A search given up just as it was answered ends the new match: the opponent is told.
constexpr const char* kAbandon = R"lua(
local me = ARGV[1]
local s = P .. 'sess:' .. me
redis.call('LREM', P .. 'queue', 0, me)
local v = redis.call('HMGET', s, 'state', 'match')
if v[1] == 'waiting' then redis.call('HSET', s, 'state', 'idle') end
if v[1] == 'paired' and redis.call('HGET', P .. 'match:' .. v[2], 'state') == 'live' then
  redis.call('HSET', P .. 'match:' .. v[2], 'state', 'ended', 'reason', 'abandoned')
  redis.call('HSET', s, 'state', 'idle')
  deliver(opponent(v[2], me), {'kind', 'msg', 'type', '15', 'payload', '00_0'})
end
return 1
)lua";

// A 15 (left) or 2 (lost on time) ends the match: it is the last message of the pair.
constexpr const char* kSend = R"lua(
local me = ARGV[1]
local s = P .. 'sess:' .. me
local v = redis.call('HMGET', s, 'match', 'lastin', 'first')
if not v[1] or v[1] == '' or v[1] ~= ARGV[2] then return 'notyours' end
local m = P .. 'match:' .. ARGV[2]
local pair = redis.call('HMGET', m, 'state', 'first', 'second')
if pair[1] ~= 'live' then return 'ended' end
if tonumber(ARGV[3]) <= tonumber(v[2]) then return 'dup' end
if ARGV[4] == '17' and v[3] ~= '1' then return 'notdealer' end
redis.call('HSET', s, 'lastin', ARGV[3])
deliver(pair[2] == me and pair[3] or pair[2], {'kind', 'msg', 'type', ARGV[4], 'payload', ARGV[5]})
if ARGV[4] == '15' or ARGV[4] == '2' then redis.call('HSET', m, 'state', 'ended', 'reason', 'message') end
return 'ok'
)lua";

constexpr const char* kEnd = R"lua(
local me = ARGV[1]
local s = P .. 'sess:' .. me
if ARGV[6] ~= '' and redis.call('HGET', s, 'gen') ~= ARGV[6] then return 'stale' end
redis.call('LREM', P .. 'queue', 0, me)
local mid = redis.call('HGET', s, 'match')
if ARGV[2] ~= '' and mid ~= ARGV[2] then return 'notyours' end
if redis.call('EXISTS', s) == 1 then redis.call('HSET', s, 'state', 'idle') end
if not mid or mid == '' then return 'none' end
local m = P .. 'match:' .. mid
local reason = ARGV[3]
if reason == 'result' then
  local r = P .. 'result:' .. mid
  redis.call('HSET', r, redis.call('HGET', s, 'pid'), ARGV[4] .. ':' .. ARGV[5])
  redis.call('EXPIRE', r, ARGV[7])
end
if redis.call('HGET', m, 'state') ~= 'live' then return 'ended' end
redis.call('HSET', m, 'state', 'ended', 'reason', reason)
if reason ~= 'left' and reason ~= 'result' then
  deliver(opponent(mid, me), {'kind', 'msg', 'type', '15', 'payload', '00_0'})
  if reason == 'vanished' then deliver(me, {'kind', 'msg', 'type', '15', 'payload', '00_0'}) end
end
return 'ok'
)lua";

// A match whose opponent sits on an instance that stopped beating ends: that instance is
// gone, and the opponent did not come back through another one in time.
constexpr const char* kWatch = R"lua(
local me = ARGV[1]
local mid = redis.call('HGET', P .. 'sess:' .. me, 'match')
if not mid or mid == '' then return 'none' end
local m = P .. 'match:' .. mid
if redis.call('HGET', m, 'state') ~= 'live' then return 'ended' end
local instance = redis.call('HGET', P .. 'sess:' .. opponent(mid, me), 'instance')
if instance and redis.call('EXISTS', P .. 'alive:' .. instance) == 1 then return 'ok' end
redis.call('HSET', m, 'state', 'ended', 'reason', 'instance lost')
deliver(me, {'kind', 'msg', 'type', '15', 'payload', '00_0'})
return 'lost'
)lua";

constexpr const char* kForget = R"lua(
redis.call('LREM', P .. 'queue', 0, ARGV[1])
redis.call('DEL', P .. 'sess:' .. ARGV[1], P .. 'inbox:' .. ARGV[1])
return 1
)lua";

}  // namespace

MatchStore::MatchStore(RedisWorker& redis, std::string instance, StoreTimes times)
    : redis_(redis), instance_(std::move(instance)), times_(times) {
    for (const char* body : {kOpen, kResume, kQuick, kAbandon, kSend, kEnd, kForget, kWatch})
        shaIndex_[body] = redis_.addScript(std::string(kPrelude) + body);
}

std::vector<std::string> MatchStore::script(const char* body, std::vector<std::string> args, int ttl) const {
    std::vector<std::string> argv{"EVALSHA", redis_.scriptSha(shaIndex_.at(body)), "0"};
    for (auto& arg : args) argv.push_back(std::move(arg));
    argv.push_back(std::to_string(ttl));
    return argv;
}

void MatchStore::open(const std::string& token, const std::string& playerId, const std::string& name,
                      const std::string& photo, Done done) {
    redis_.command(script(kOpen, {token, playerId, name, photo, instance_}, times_.sessionSeconds), std::move(done));
}

void MatchStore::resume(const std::string& token, Done done) {
    redis_.command(script(kResume, {token, instance_}, times_.sessionSeconds), std::move(done));
}

void MatchStore::quick(const std::string& token, const std::string& newMatchId, Done done) {
    redis_.command(script(kQuick, {token, newMatchId, instance_}, times_.sessionSeconds), std::move(done));
}

void MatchStore::abandon(const std::string& token, Done done) {
    redis_.command(script(kAbandon, {token}, times_.sessionSeconds), std::move(done));
}

void MatchStore::send(const std::string& token, const std::string& matchId, long long sequence, int type,
                      const std::string& payload, Done done) {
    redis_.command(script(kSend, {token, matchId, std::to_string(sequence), std::to_string(type), payload},
                          times_.sessionSeconds),
                   std::move(done));
}

void MatchStore::end(const std::string& token, const std::string& matchId, const std::string& reason, int a, int b,
                     const std::string& generation, Done done) {
    redis_.command(script(kEnd,
                          {token, matchId, reason, std::to_string(a), std::to_string(b), generation,
                           std::to_string(times_.resultSeconds)},
                          times_.sessionSeconds),
                   std::move(done));
}

void MatchStore::forget(const std::string& token, Done done) {
    redis_.command(script(kForget, {token}, times_.sessionSeconds), std::move(done));
}

void MatchStore::watchOpponent(const std::string& token, Done done) {
    redis_.command(script(kWatch, {token}, times_.sessionSeconds), std::move(done));
}

void MatchStore::heartbeat(int milliseconds) {
    redis_.command({"SET", "ronda:alive:" + instance_, "1", "PX", std::to_string(milliseconds)}, nullptr);
}

void MatchStore::pull(const std::string& token, const std::string& cursor, int count, Done done) {
    redis_.command({"XRANGE", "ronda:inbox:" + token, "(" + cursor, "+", "COUNT", std::to_string(count)},
                   std::move(done));
}

}  // namespace server
