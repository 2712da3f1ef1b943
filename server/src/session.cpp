/*
 * Serves one client connection, from the handshake through the search for a match to the exchange
 * of messages. read() cuts the input into frames, pump() hands them to handle() in order, and the
 * store's replies come back as callbacks that hold a shared pointer to the session. Inbox entries
 * arrive either pushed through wake() or read by pull(); both end in deliverEntry(), and cursor_,
 * the id of the last entry delivered, keeps an entry from going out twice. A session ends through
 * refuse(), shutDown(), supersede() or dropped(), which set state_ to Closed and have the service
 * let go of it.
 */
#include "server/session.h"

#include "server/frame_checks.h"
#include "server/service.h"

#include <algorithm>
#include <sys/random.h>

namespace server {
namespace {

using host::wire::Frame;
using host::wire::Op;

// A read that returns this many entries may have left more behind, so pull() reads again at once.
constexpr int kPullBatch = 64;
// Session tokens are secrets (they resume a session) and match ids are seen by players: both
// come straight from the kernel's generator, so that no id tells anything about another.
std::string randomId(int bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    // The buffer limits an id to 32 bytes. An id has two hex digits per byte: randomId(16) gives
    // 32 characters.
    unsigned char raw[32];
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until the buffer is filled.
    while (got < static_cast<std::size_t>(bytes)) {
        const auto n = ::getrandom(raw + got, static_cast<std::size_t>(bytes) - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    std::string id;
    for (int i = 0; i < bytes; ++i) {
        id.push_back(digits[raw[i] >> 4]);
        id.push_back(digits[raw[i] & 15]);
    }
    return id;
}

bool isText(const RedisValue& value, const char* text) {
    return value.kind == RedisValue::Kind::String && value.text == text;
}

// Whether stream id `id` ("milliseconds-sequence") comes after `cursor`.
bool streamIdAfter(const std::string& id, const std::string& cursor) {
    // The parts are compared as numbers, because text order would put "10-0" before "9-5". An id
    // without a dash counts as sequence 0, and a part that is not a number as 0.
    auto parts = [](const std::string& text) {
        const auto dash = text.find('-');
        const auto ms = host::wire::number(text.substr(0, dash)).value_or(0);
        const auto seq = dash == std::string::npos ? 0 : host::wire::number(text.substr(dash + 1)).value_or(0);
        return std::pair{ms, seq};
    };
    return parts(id) > parts(cursor);
}

// The fields are a flat list of name, value, name, value. The result refers into that list, or to
// a shared empty string when the name is absent, so it must not outlive the list.
const std::string& field(const std::vector<std::string>& fields, const std::string& name) {
    static const std::string none;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2)
        if (fields[i] == name) return fields[i + 1];
    return none;
}

}  // namespace

Session::Session(Service& service, asio::ip::tcp::socket socket)
    : service_(service), socket_(std::move(socket)), idleTimer_(service.io()), graceTimer_(service.io()),
      tokens_(service.limits().frameBurst), lastRefill_(std::chrono::steady_clock::now()) {}

// Needs a shared pointer to the session to exist already, since read() calls shared_from_this();
// that is why this is not part of the constructor.
void Session::start() {
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    armIdleTimer();
    read();
}

std::string Session::who() const {
    return playerId_.empty() ? std::string("a client") : "player " + playerId_;
}

void Session::armIdleTimer() {
    idleTimer_.expires_after(service_.limits().idleTimeout);
    // Setting a new expiry cancels the earlier wait, which then ends here with an error and does
    // nothing. The weak pointer keeps the timer from holding the session alive.
    idleTimer_.async_wait([self = weak_from_this()](const asio::error_code& error) {
        if (error) return;
        if (auto session = self.lock(); session && session->state_ != State::Closed) {
            session->service_.log(session->who() + " silent too long");
            session->dropped();
        }
    });
}

void Session::read() {
    socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const asio::error_code& error, std::size_t n) {
        if (self->state_ == State::Closed) return;
        if (error) {
            self->dropped();
            return;
        }
        self->reader_.append(self->buffer_.data(), n);
        // One read may bring several frames or only a piece of one; the unfinished piece stays in
        // reader_ for the next read.
        for (;;) {
            Frame frame;
            const auto result = self->reader_.next(frame);
            if (result == host::wire::FrameReader::Result::NeedMore) break;
            if (result == host::wire::FrameReader::Result::TooLarge) return self->refuse("frame too large");
            if (result == host::wire::FrameReader::Result::Malformed) return self->refuse("malformed frame");
            if (!self->withinRate()) return self->refuse("message rate exceeded");
            self->pending_.push_back(std::move(frame));
        }
        // Must come before pump(): if a frame closes the session, sayGoodbye() sets this same
        // timer to its own short deadline, and arming it afterwards would cancel that.
        self->armIdleTimer();
        self->pump();
        if (self->state_ != State::Closed) self->read();
    });
}

// A token bucket: each frame costs one token, and time refills them up to frameBurst. At 10 frames
// per second, an empty bucket holds 5 tokens after half a second, enough for 5 frames at once.
bool Session::withinRate() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - lastRefill_).count();
    lastRefill_ = now;
    tokens_ = std::min(service_.limits().frameBurst, tokens_ + seconds * service_.limits().framesPerSecond);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}

// While a handshake waits for the store, awaiting_ holds back the frames behind it; the reply's
// callback calls pump() again.
void Session::pump() {
    while (!awaiting_ && !pending_.empty() && state_ != State::Closed) {
        // Taken out of the queue before it is handled, because handling may close the session and
        // clear pending_.
        Frame frame = std::move(pending_.front());
        pending_.pop_front();
        handle(frame);
    }
}

// Hello and Resume are accepted only as the first step: once the state has moved on, either one
// falls to the default case and ends the session.
void Session::handle(const Frame& frame) {
    if (state_ == State::Handshake) {
        if (frame.op == Op::Hello) return hello(frame);
        if (frame.op == Op::Resume) return resume(frame);
        return refuse("bad handshake");
    }
    switch (frame.op) {
    case Op::Ping: return write({Op::Pong, {}});
    case Op::Quick: return quick();
    case Op::Action: return action(frame);
    case Op::Send: return send(frame);
    default: return refuse("unexpected frame");
    }
}

void Session::hello(const Frame& frame) {
    if (auto problem = helloProblem(frame); !problem.empty()) return refuse(problem);
    const auto& id = frame.fields[2];
    playerId_ = id;
    name_ = frame.fields[3];
    photo_ = frame.fields[4];
    token_ = randomId(16);
    state_ = State::Idle;
    // Bound under its token so that the service can route wake-ups here; unbind() undoes it when
    // the session ends.
    service_.bind(token_, shared_from_this());
    awaiting_ = true;
    service_.store().open(token_, id, frame.fields[3], frame.fields[4], [self = shared_from_this()](RedisValue reply) {
        self->awaiting_ = false;
        if (reply.isError()) return self->shutDown("store unavailable", false);
        self->service_.log(self->who() + " connected");
        self->write({Op::Welcome, {self->token_}});
        self->pump();
    });
}

void Session::resume(const Frame& frame) {
    if (auto problem = resumeProblem(frame); !problem.empty()) return refuse(problem);
    const std::string token = frame.fields[2];
    // A client that names no cursor gets the inbox from its beginning.
    const std::string cursor = frame.fields[3].empty() ? "0-0" : frame.fields[3];
    awaiting_ = true;
    service_.store().resume(token, [self = shared_from_this(), token, cursor](RedisValue reply) {
        self->awaiting_ = false;
        // The client may have gone while the store was answering; a closed session must not be
        // bound to the token or take on a state again.
        if (self->state_ == State::Closed) return;
        if (reply.isError()) return self->shutDown("store unavailable", false);
        if (reply.kind != RedisValue::Kind::Array || reply.items.size() != 7) return self->refuse("unknown session");
        const auto& v = reply.items;
        self->token_ = token;
        self->generation_ = v[0].text;
        self->playerId_ = v[1].text;
        self->matchId_ = v[3].text;
        self->dealer_ = v[4].text == "1";
        self->name_ = v[5].text;
        self->photo_ = v[6].text;
        self->cursor_ = cursor;
        self->state_ = v[2].text == "paired" ? State::Paired : v[2].text == "waiting" ? State::Waiting : State::Idle;
        self->lastWatch_ = std::chrono::steady_clock::now();
        // If another connection here still holds this token, bind() supersedes it.
        self->service_.bind(token, self);
        self->service_.log(self->who() + " resumed");
        self->write({Op::Welcome, {token}});
        // Follows the Welcome, so the client sees that first and then the entries it missed after
        // its cursor.
        self->pull();
        self->pump();
    });
}

void Session::quick() {
    state_ = State::Waiting;
    matchId_.clear();
    cursor_ = "0-0";
    // Marks replies to earlier searches as stale: a findMatch() asked during search 1 is ignored
    // once search_ is 2.
    ++search_;
    // The pairing comes as a wake-up; shard 0 is asked only after a quiet pull interval.
    lastPull_ = std::chrono::steady_clock::now();
    const std::string matchId = randomId(8);
    service_.store().quick(token_, {playerId_, name_, photo_}, matchId, [self = shared_from_this(), matchId](RedisValue reply) {
        if (reply.isError()) return self->shutDown("store unavailable", false);
        if (isText(reply, "gone")) return self->refuse("unknown session");
        // Paired at once: the pairing entry came with the reply. It goes to whichever
        // connection serves the session here now, as a wake-up would.
        if (reply.kind == RedisValue::Kind::Array && reply.items.size() >= 3) {
            // After the first item come the previous entry's id, this entry's id, and from index 3
            // on the entry's fields, just what wake() takes.
            std::vector<std::string> fields;
            for (std::size_t i = 3; i < reply.items.size(); ++i) fields.push_back(reply.items[i].text);
            self->service_.wake(self->token_, matchId, reply.items[1].text, reply.items[2].text, fields);
        }
    });
}

// The match id stays set when a match is left; only the state changes. Sends to that match and
// reads of its inbox therefore still work until quick() clears the id.
void Session::action(const Frame& frame) {
    if (auto problem = actionProblem(frame); !problem.empty()) return refuse(problem);
    // The dereferences need actionProblem() to have turned away fields that are not numbers.
    const long long code = *host::wire::number(frame.fields[0]);
    const long long a = *host::wire::number(frame.fields[1]);
    const long long b = *host::wire::number(frame.fields[2]);
    auto failed = [self = shared_from_this()](RedisValue reply) {
        if (reply.isError()) self->shutDown("store unavailable", false);
    };
    switch (code) {
    case 0:
        if (state_ == State::Waiting || state_ == State::Paired) state_ = State::Idle;
        return service_.store().abandon(token_, failed);
    case 1:
    case 10: {
        const std::string match = state_ == State::Paired ? matchId_ : "";
        // Changed before the store answers, so that a connection cut from here on does not report
        // the player as vanished from a match already ended.
        if (state_ == State::Paired) state_ = State::Idle;
        return service_.store().end(token_, match, code == 1 ? "left" : "result", playerId_, static_cast<int>(a),
                                    static_cast<int>(b), "", failed);
    }
    default: return refuse("unknown action");
    }
}

void Session::send(const Frame& frame) {
    if (auto problem = sendProblem(frame); !problem.empty()) return refuse(problem);
    const long long sequence = *host::wire::number(frame.fields[1]);
    const int type = static_cast<int>(*host::wire::number(frame.fields[2]));
    if (matchId_.empty() || frame.fields[0] != matchId_) return refuse("message to a match it is not in");
    if (type == 17 && !dealer_) return refuse("stock from the non-dealer");
    service_.store().send(token_, matchId_, sequence, type, frame.fields[3],
                          [self = shared_from_this(), sequence](RedisValue reply) {
                              if (reply.isError()) return self->shutDown("store unavailable", false);
                              if (isText(reply, "notyours")) return self->refuse("message to a match it is not in");
                              if (isText(reply, "notdealer")) return self->refuse("stock from the non-dealer");
                              // Written only after the store has replied, so an Ack never precedes
                              // the store's answer. If the connection has closed meanwhile,
                              // write() drops it.
                              self->write({Op::Ack, {std::to_string(sequence)}});
                          });
}

// Keeps at most one read under way. A call made meanwhile only sets pullAgain_, and the running
// read's callback starts the next one, from the cursor as it stands then.
void Session::pull() {
    if (state_ == State::Closed || state_ == State::Handshake) return;
    if (pulling_) {
        pullAgain_ = true;
        return;
    }
    if (matchId_.empty() && state_ != State::Waiting) return;
    pulling_ = true;
    pullAgain_ = false;
    lastPull_ = std::chrono::steady_clock::now();
    // Leaves pulling_ set; findMatch()'s own callback clears it.
    if (matchId_.empty()) return findMatch();
    service_.store().pull(token_, matchId_, cursor_, kPullBatch, [self = shared_from_this(), match = matchId_](RedisValue reply) {
        self->pulling_ = false;
        if (self->state_ == State::Closed) return;
        // The match's shard is out of reach: the match cannot go on (and a pairing there cannot
        // be delivered), so the player is told as for a lost store.
        if (reply.isError()) {
            if (self->state_ == State::Paired || self->state_ == State::Waiting) self->shutDown("store unavailable", false);
            return;
        }
        // A read of the inbox of a match this session has left since.
        if (self->matchId_ == match) self->deliver(reply);
        // A batch of 64 leads to another read after the new cursor; 63 entries end the round
        // unless a pull was asked for meanwhile.
        if (self->pullAgain_ || reply.items.size() == kPullBatch) self->pull();
    });
}

// A waiting session whose pairing wake-up went missing asks shard 0 which match it is in, and
// reads that match's inbox.
void Session::findMatch() {
    service_.store().currentMatch(token_, [self = shared_from_this(), search = search_](RedisValue reply) {
        self->pulling_ = false;
        // The answer counts only for the search that asked, and only while no wake-up has supplied
        // the match.
        if (self->state_ != State::Waiting || self->search_ != search || !self->matchId_.empty()) return;
        if (reply.kind == RedisValue::Kind::Array && reply.items.size() == 2 && reply.items[0].text == "paired" &&
            !reply.items[1].text.empty()) {
            self->matchId_ = reply.items[1].text;
            // The state stays Waiting here: the pairing entry, read from the start of the inbox,
            // is what turns it to Paired.
            self->cursor_ = "0-0";
            self->pull();
        } else if (self->pullAgain_) {
            self->pull();
        }
    });
}

// Measures the time since the last read was started or the search began. Entries pushed by
// wake-ups do not count, so a busy match is still read once per interval.
void Session::pullIfQuiet(std::chrono::milliseconds interval) {
    if (std::chrono::steady_clock::now() - lastPull_ >= interval) pull();
}

void Session::watchIfDue(std::chrono::milliseconds interval) {
    const auto now = std::chrono::steady_clock::now();
    if (state_ != State::Paired || now - lastWatch_ < interval) return;
    // Set before the answer comes, so that the next housekeeping passes do not ask again within
    // the interval.
    lastWatch_ = now;
    service_.store().watchOpponent(token_, matchId_, [self = shared_from_this()](RedisValue reply) {
        if (isText(reply, "lost")) {
            self->service_.log(self->who() + ": the opponent's instance is gone");
            self->pull();
        }
    });
}

void Session::deliver(const RedisValue& entries) {
    // Each entry is a pair of its id and its flat field list. deliverEntry() moves cursor_ on, so
    // each entry is compared with the one delivered before it.
    for (const auto& entry : entries.items) {
        if (entry.items.size() != 2) continue;
        std::vector<std::string> fields;
        // A wake-up may have handed on this entry while the read was on its way.
        if (!streamIdAfter(entry.items[0].text, cursor_)) continue;
        for (const auto& item : entry.items[1].items) fields.push_back(item.text);
        deliverEntry(entry.items[0].text, fields);
    }
}

void Session::wake(const std::string& matchId, const std::string& previousId, const std::string& id,
                   const std::vector<std::string>& fields) {
    if (state_ == State::Closed || state_ == State::Handshake) return;
    if (matchId_.empty()) {
        // The first entry of a new match's inbox: the pairing that answers this search.
        if (state_ != State::Waiting || previousId != "0-0") return;
        matchId_ = matchId;
        cursor_ = "0-0";
    }
    // A wake-up for another match, such as one left earlier, is ignored.
    if (matchId != matchId_) return;
    // The entry that follows what this session has delivered: no need to read it back, even
    // while a read is on its way (the read skips what was delivered meanwhile).
    if (cursor_ == previousId) return deliverEntry(id, fields);
    // The ids do not join up. With the cursor at 5-0, an entry following 6-0 means 6-0 was missed,
    // and the read fetches both in order. A repeated wake-up also ends here, and its entry is not
    // delivered again.
    pull();
}

void Session::deliverEntry(const std::string& id, const std::vector<std::string>& fields) {
    cursor_ = id;
    if (field(fields, "kind") == "paired") {
        state_ = State::Paired;
        // Puts the first check of the opponent a full watch interval after the pairing.
        lastWatch_ = std::chrono::steady_clock::now();
        matchId_ = field(fields, "match");
        dealer_ = field(fields, "first") == "1";
        service_.log(who() + " paired in match " + matchId_ + (dealer_ ? " (deals)" : ""));
        write({Op::Paired, {id, matchId_, field(fields, "pid"), field(fields, "name"), field(fields, "photo"),
                            dealer_ ? "1" : "0"}});
    } else {
        // The entry's id goes to the client too, which can name it as its cursor in a later
        // Resume.
        write({Op::Message, {id, field(fields, "type"), field(fields, "payload")}});
    }
}

void Session::write(Frame frame) {
    if (state_ == State::Closed) return;
    output_.push_back(host::wire::encode(frame));
    queuedBytes_ += output_.back().size();
    // queuedBytes_ also counts the frames being written, since they are subtracted only when the
    // write completes. A client that stops reading thus reaches the limit and is closed.
    if (queuedBytes_ > service_.limits().maxQueuedOutput) {
        return refuse("not reading its messages");
    }
    if (!writing_) writeNext();
}

void Session::writeNext() {
    if (output_.empty()) {
        writing_ = false;
        if (closeAfterWrite_) closeSocket();
        return;
    }
    // Everything queued goes out in one write.
    writing_ = true;
    sending_.clear();
    // sending_ only points at the bytes in output_, so these frames must stay there until the
    // write has completed.
    for (const auto& bytes : output_) sending_.push_back(asio::buffer(bytes));
    // Fixed now, because further frames may join output_ during the write; the handler removes
    // only those that were sent.
    const std::size_t frames = output_.size();
    asio::async_write(socket_, sending_, [self = shared_from_this(), frames](const asio::error_code& error, std::size_t) {
        if (!error)
            for (std::size_t i = 0; i < frames; ++i) {
                self->queuedBytes_ -= self->output_.front().size();
                self->output_.pop_front();
            }
        if (error) {
            self->output_.clear();
            self->queuedBytes_ = 0;
            self->writing_ = false;
            // The first failure on a live session counts as a lost connection. On a closed one
            // only the goodbye was pending, so the socket goes at once.
            if (self->state_ != State::Closed) self->dropped();
            else self->closeSocket();
            return;
        }
        self->writeNext();
    });
}

// May run more than once for a session, for instance after the last write and again from a timer;
// errors from a socket already closed are ignored. A read still pending then ends and finds the
// state Closed.
void Session::closeSocket() {
    asio::error_code ignored;
    idleTimer_.cancel();
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

// Queues the Close frame and lets the socket go once everything is out, or after a short
// while if the client does not read.
void Session::sayGoodbye(const std::string& reason) {
    // Queued directly, because write() discards frames once the state is Closed.
    output_.push_back(host::wire::encode({Op::Close, {reason}}));
    queuedBytes_ += output_.back().size();
    closeAfterWrite_ = true;
    if (!writing_) writeNext();
    // Takes over the idle timer, replacing the wait for a silent client. The handler's shared
    // pointer keeps the session alive after the service has let go of it.
    idleTimer_.expires_after(std::chrono::seconds(2));
    idleTimer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
        if (!error) self->closeSocket();
    });
}

void Session::refuse(const std::string& reason) {
    if (state_ == State::Closed) return;
    service_.warn("closing " + who() + ": " + reason);
    const bool hadSession = handshaken();
    // Kept because the store is told the match id only if the session was paired, and state_ is
    // overwritten next.
    const State was = state_;
    state_ = State::Closed;
    pending_.clear();
    sayGoodbye(reason);
    if (hadSession) {
        service_.store().end(token_, was == State::Paired ? matchId_ : "", "misbehaved", playerId_, 0, 0, "", nullptr);
        service_.store().forget(token_, matchId_, nullptr);
        service_.unbind(token_, this);
    }
    service_.forget(this);
}

// The flag is false when the store itself was lost, and true when the service stops and can still
// report the end of the match.
void Session::shutDown(const std::string& reason, bool tellStoreTheMatchEnded) {
    if (state_ == State::Closed) return;
    service_.log("closing " + who() + ": " + reason);
    if (state_ == State::Paired) {
        // Bypasses write(), whose output limit could call refuse() and close the session halfway
        // through this method. The id is empty because the message comes from no inbox entry.
        output_.push_back(host::wire::encode({Op::Message, {"", "15", "00_0"}}));
        queuedBytes_ += output_.back().size();
    }
    if (tellStoreTheMatchEnded && (state_ == State::Paired || state_ == State::Waiting))
        service_.store().end(token_, state_ == State::Paired ? matchId_ : "", "shutdown", playerId_, 0, 0, "", nullptr);
    state_ = State::Closed;
    pending_.clear();
    sayGoodbye(reason);
    if (handshaken()) service_.unbind(token_, this);
    service_.forget(this);
}

// A waiting session counts once it knows its match, since the pairing entry still has to be read
// from that shard. An idle one that merely kept the id of a match it left does not.
bool Session::dependsOn(std::size_t shard) const {
    return !matchId_.empty() && (state_ == State::Paired || state_ == State::Waiting) &&
           service_.shardOf(matchId_) == shard;
}

// Called from Service::bind() when another connection takes over the token. It must not unbind:
// bind() still holds a reference to the token's slot, and erasing the slot would leave that
// dangling. Nothing is reported to the store, as the session goes on over the new connection.
void Session::supersede() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    closeSocket();
    service_.forget(this);
}

// What follows depends on the state before the cut: a search ends at once, a match gets a grace
// period, and an idle session reports nothing to the store.
void Session::dropped() {
    if (state_ == State::Closed) return;
    const State was = state_;
    state_ = State::Closed;
    closeSocket();
    service_.forget(this);
    if (!handshaken()) return;
    service_.log(who() + " disconnected");
    if (was == State::Waiting) {
        // A search does not survive a cut: the client asks again when it comes back. Ending
        // rather than abandoning also covers a pairing made a moment ago, not delivered yet.
        service_.store().end(token_, "", "vanished", playerId_, 0, 0, generation_, nullptr);
    } else if (was == State::Paired) {
        // The opponent is told only if the player does not come back in time.
        graceTimer_.expires_after(service_.limits().resumeGrace);
        // The handler keeps this closed session alive through the grace period. A resume creates
        // another Session and does not cancel this timer; token, match and player would be the
        // same there, so generation_ is what ties the report to this connection.
        graceTimer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            if (error) return;
            self->service_.store().end(self->token_, self->matchId_, "vanished", self->playerId_, 0, 0,
                                       self->generation_, nullptr);
        });
    }
    // Removes the token only if it still points at this session, so a successor's binding is left
    // alone.
    service_.unbind(token_, this);
}

}  // namespace server
