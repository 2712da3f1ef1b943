/*
 * Runs Redis commands on a thread of its own, so that the event loop does not block on the
 * network. Callers queue jobs under mutex_; run() takes them in batches, runBatch() sends a batch
 * as one pipeline, and the callbacks go back through post_. Scripts are added first, then
 * connectNow() and commandNow() may run on the caller's thread, and only then start(): from there
 * on the worker thread uses context_ without a lock. When a connection cannot be restored, the
 * waiting callbacks get an error and onLost_ is posted once per outage.
 */
#include "server/redis_worker.h"

#include <hiredis/hiredis.h>

#include <chrono>

namespace server {

// Copies the reply into a value that owns its data, so the caller can free the reply at once.
// Arrays are copied recursively; nil and other types not listed become a default value, not an
// error.
RedisValue RedisValue::from(const redisReply* reply) {
    if (!reply) return error("no reply");
    switch (reply->type) {
    case REDIS_REPLY_INTEGER: return {Kind::Integer, reply->integer, {}, {}};
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS: return {Kind::String, 0, std::string(reply->str, reply->len), {}};
    case REDIS_REPLY_ERROR: return error(std::string(reply->str, reply->len));
    case REDIS_REPLY_ARRAY: {
        RedisValue value{Kind::Array, 0, {}, {}};
        value.items.reserve(reply->elements);
        for (size_t i = 0; i < reply->elements; ++i) value.items.push_back(from(reply->element[i]));
        return value;
    }
    default: return {};
    }
}

RedisWorker::RedisWorker(std::string host, int port, Post post, std::function<void()> onLost)
    : host_(std::move(host)), port_(port), post_(std::move(post)), onLost_(std::move(onLost)) {}

RedisWorker::~RedisWorker() {
    stop();
    if (context_) redisFree(context_);
}

// The returned index is good for both scripts_ and shas_, which grow together. The digest stays
// empty until connectNow() has loaded the script.
std::size_t RedisWorker::addScript(std::string body) {
    scripts_.push_back(std::move(body));
    shas_.emplace_back();
    return scripts_.size() - 1;
}

// Returns an empty string on success, otherwise the reason, with context_ left null. run() relies
// on this: after a call, a non-null context_ means connected with the scripts loaded.
std::string RedisWorker::connectNow() {
    if (context_) redisFree(context_);
    const timeval timeout{2, 0};
    context_ = redisConnectWithTimeout(host_.c_str(), port_, timeout);
    if (!context_) return "out of memory";
    if (context_->err) {
        // The text lives inside the context, so it is copied before the context is freed.
        std::string message = context_->errstr;
        redisFree(context_);
        context_ = nullptr;
        return message;
    }
    redisSetTimeout(context_, timeout);
    // A restarted Redis has forgotten the scripts: load them on every connection.
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        auto* reply = static_cast<redisReply*>(redisCommand(context_, "SCRIPT LOAD %b", scripts_[i].data(), scripts_[i].size()));
        const bool loaded = reply && reply->type == REDIS_REPLY_STRING;
        std::string message = !reply ? std::string(context_->errstr) : loaded ? "" : std::string(reply->str ? reply->str : "", reply->len);
        // The digest of a script never changes: it is written once, before the worker runs.
        if (loaded && shas_[i].empty()) shas_[i].assign(reply->str, reply->len);
        if (reply) freeReplyObject(reply);
        if (!loaded) {
            redisFree(context_);
            context_ = nullptr;
            return "cannot load a script: " + message;
        }
    }
    return {};
}

RedisValue RedisWorker::commandNow(const std::vector<std::string>& argv) {
    if (!context_) return RedisValue::error("not connected");
    std::vector<const char*> args;
    std::vector<size_t> lengths;
    for (const auto& arg : argv) {
        args.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    auto* reply = static_cast<redisReply*>(redisCommandArgv(context_, static_cast<int>(args.size()), args.data(), lengths.data()));
    RedisValue value = reply ? RedisValue::from(reply) : RedisValue::error(context_->errstr);
    if (reply) freeReplyObject(reply);
    return value;
}

void RedisWorker::start() { thread_ = std::thread([this] { run(); }); }

// Jobs already queued still run or fail before the thread ends, because run() returns only with
// both queues empty. A later call finds nothing left to join and returns.
void RedisWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RedisWorker::command(std::vector<std::string> argv, Callback callback) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(argv), std::move(callback)});
    }
    wake_.notify_one();
}

// Goes ahead of what still waits in jobs_, but not ahead of a batch the worker has already taken.
void RedisWorker::commandFirst(std::vector<std::string> argv, Callback callback) {
    {
        std::lock_guard lock(mutex_);
        urgent_.push_back({std::move(argv), std::move(callback)});
    }
    wake_.notify_one();
}

// A job without a callback is dropped silently; the others hear of the failure on the event loop,
// not on this thread.
void RedisWorker::failBatch(std::vector<Job>& batch, const std::string& reason) {
    for (auto& job : batch)
        if (job.callback) post_([callback = std::move(job.callback), reason] { callback(RedisValue::error(reason)); });
    batch.clear();
}

// Returns false when the connection broke; the batch then holds just the jobs without a reply,
// their callbacks intact. With five jobs and a failure on the third reply, two are handed over and
// erased, and three stay for the caller to resend.
bool RedisWorker::runBatch(std::vector<Job>& batch) {
    std::vector<const char*> args;
    std::vector<size_t> lengths;
    for (const auto& job : batch) {
        args.clear();
        lengths.clear();
        for (const auto& arg : job.argv) {
            args.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        // This only fills the output buffer; the first redisGetReply below sends it, and the
        // replies come back in the order of the commands.
        redisAppendCommandArgv(context_, static_cast<int>(args.size()), args.data(), lengths.data());
    }
    // The replies go to the event loop together: one hand-over per batch.
    auto replies = std::make_shared<std::vector<std::pair<Callback, RedisValue>>>();
    replies->reserve(batch.size());
    std::size_t answered = 0;
    bool broken = false;
    for (; answered < batch.size(); ++answered) {
        void* raw = nullptr;
        if (redisGetReply(context_, &raw) != REDIS_OK) {
            broken = true;
            break;
        }
        auto* reply = static_cast<redisReply*>(raw);
        if (batch[answered].callback) replies->emplace_back(std::move(batch[answered].callback), RedisValue::from(reply));
        freeReplyObject(reply);
    }
    if (!replies->empty())
        post_([replies] {
            for (auto& [callback, value] : *replies) callback(std::move(value));
        });
    batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(answered));
    return !broken;
}

void RedisWorker::run() {
    std::vector<Job> batch;
    bool lostReported = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The timeout lets a worker without jobs go round and try to reconnect.
            wake_.wait_for(lock, std::chrono::milliseconds(200),
                           [&] { return stopping_ || !jobs_.empty() || !urgent_.empty(); });
            if (stopping_ && jobs_.empty() && urgent_.empty()) return;
            // Urgent jobs fill the batch first: with 500 urgent and 600 ordinary jobs waiting,
            // this takes the 500 and then 12 of the others.
            while (!urgent_.empty() && batch.size() < 512) {
                batch.push_back(std::move(urgent_.front()));
                urgent_.pop_front();
            }
            while (!jobs_.empty() && batch.size() < 512) {
                batch.push_back(std::move(jobs_.front()));
                jobs_.pop_front();
            }
        }
        if (!context_ && connectNow().empty()) lostReported = false;
        if (!context_) {
            failBatch(batch, "store unavailable");
            if (!lostReported && onLost_) post_(onLost_);
            lostReported = true;
            // Spaces out the attempts to reconnect. New jobs do not cut this pause short; stopping
            // does.
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stopping_; });
            continue;
        }
        if (batch.empty()) continue;
        if (runBatch(batch)) continue;
        // A broken connection: once more on a new one, since every command the service sends
        // may run twice (a resent message is recognised by its sequence number). Failing that,
        // Redis is gone.
        redisFree(context_);
        context_ = nullptr;
        if (connectNow().empty() && runBatch(batch)) continue;
        failBatch(batch, "store unavailable");
        if (context_) redisFree(context_);
        context_ = nullptr;
        if (!lostReported && onLost_) post_(onLost_);
        lostReported = true;
    }
}

}  // namespace server
