#pragma once
// One connection to Redis, owned by its own thread. Commands queued from any thread are sent
// in order, pipelined in batches, and each reply is handed to its callback through `post`
// (the server's event loop). When the connection breaks, the commands in flight fail with an
// error reply (after one retry on a new connection), `onLost` is posted once, and the worker
// connects again in the background.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct redisContext;
struct redisReply;

namespace server {

// A reply copied out of hiredis, so that it can cross threads.
struct RedisValue {
    enum class Kind { Nil, Integer, String, Array, Error };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;  // string, status or error text
    std::vector<RedisValue> items;

    bool isError() const { return kind == Kind::Error; }
    static RedisValue error(std::string message) { return {Kind::Error, 0, std::move(message), {}}; }
    static RedisValue from(const redisReply* reply);
};

class RedisWorker {
public:
    using Callback = std::function<void(RedisValue)>;
    using Post = std::function<void(std::function<void()>)>;

    RedisWorker(std::string host, int port, Post post, std::function<void()> onLost);
    ~RedisWorker();
    RedisWorker(const RedisWorker&) = delete;
    RedisWorker& operator=(const RedisWorker&) = delete;

    // Registers a Lua script, loaded into Redis on every connection; its index for scriptSha.
    // Call before connecting.
    std::size_t addScript(std::string body);
    // The digest EVALSHA runs the script by, known once connected.
    const std::string& scriptSha(std::size_t index) const { return shas_[index]; }
    // Connects once, synchronously, and loads the scripts; the error text, empty on success.
    std::string connectNow();
    // One command, synchronously, on the connection made by connectNow; before start().
    RedisValue commandNow(const std::vector<std::string>& argv);
    void start();
    // Sends the commands still queued, then stops.
    void stop();
    void command(std::vector<std::string> argv, Callback callback);
    // Sent ahead of the commands already queued (in order among such commands): for a step
    // that completes work in flight and must not wait behind new work.
    void commandFirst(std::vector<std::string> argv, Callback callback);

private:
    struct Job {
        std::vector<std::string> argv;
        Callback callback;
    };
    void run();
    bool runBatch(std::vector<Job>& batch);
    void failBatch(std::vector<Job>& batch, const std::string& reason);

    std::string host_;
    int port_;
    Post post_;
    std::function<void()> onLost_;
    redisContext* context_ = nullptr;
    std::vector<std::string> scripts_;
    std::vector<std::string> shas_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> urgent_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
