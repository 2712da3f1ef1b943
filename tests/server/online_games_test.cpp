// Two headless games meet through the service and play a whole match unattended, as two
// strangers would: through one instance, through two instances sharing one Redis, and through
// two instances sharing two Redis servers. Each game writes its result file, and the two files
// must tell the same match from both sides.

#include "service_fixture.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace servicetest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFee = 50, kPrize = 100, kStart = 500;
// Virtual seconds per real one, and far more virtual time than a match needs.
constexpr const char* kSpeed = "20";
constexpr const char* kVirtualLimit = "3000";
constexpr auto kRealLimit = 120s;

struct Result {
    std::string key;
    std::vector<int> scores;
    long long coinsBefore = 0, coinsAfter = 0;
};

std::optional<Result> readResult(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document json;
    json.Parse(text.str().c_str());
    if (json.HasParseError() || !json.IsObject() || !json.HasMember("scores")) return std::nullopt;
    Result result;
    result.key = json["key"].GetString();
    for (const auto& score : json["scores"].GetArray()) result.scores.push_back(score.GetInt());
    result.coinsBefore = json["coins_before"].GetInt64();
    result.coinsAfter = json["coins_after"].GetInt64();
    return result;
}

// A headless game that looks for a stranger as soon as its menu shows, killed if still running
// when the test ends.
class Game {
public:
    Game(const fs::path& dir, const std::string& name, const std::string& online, unsigned seed)
        : result_(dir / (name + ".json")), log_(dir / (name + ".log")) {
        std::vector<std::string> args = {RONDA_BINARY_DIR "/apps/ronda", "--headless", "--exit-after", kVirtualLimit,
                                         "--package", RONDA_BINARY_DIR "/package", "--config", (dir / "config.json").string(),
                                         "--data-dir", (dir / name).string(), "--online", online, "--play", "online",
                                         "--autoplay", "--seed", std::to_string(seed), "--speed", kSpeed,
                                         "--result-file", result_.string()};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &quiet, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&quiet);
    }
    ~Game() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The exit status, once the game ends within the real-time limit.
    std::optional<int> waitForExit() {
        const auto until = Clock::now() + kRealLimit;
        while (pid_ > 0 && Clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }
    std::optional<Result> result() const { return readResult(result_); }
    std::string log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    fs::path result_, log_;
    pid_t pid_ = -1;
};

class OnlineGames : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ronda-strangers-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // One online entry, with the stakes the checks below expect.
        std::ofstream(dir / "config.json")
            << R"({"COINS_START": 500, "ListMenusJson": "[{\"mizCoins\":50,\"winCoins\":100,\"nPlayers\":2,)"
            << R"(\"online\":true,\"free\":false,\"scale\":false,\"compete\":false}]"})";
        ASSERT_TRUE(redis.start());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // Two games, the first through `firstPort` and the second a moment later through
    // `secondPort`, play to the end: both reach a result that tells the same match.
    void playWholeMatch(unsigned short firstPort, unsigned short secondPort, unsigned seed) {
        Game first(dir, "first", "server:127.0.0.1:" + std::to_string(firstPort), seed);
        std::this_thread::sleep_for(200ms);
        Game second(dir, "second", "server:127.0.0.1:" + std::to_string(secondPort), seed + 100);
        EXPECT_EQ(first.waitForExit(), 0) << first.log();
        EXPECT_EQ(second.waitForExit(), 0) << second.log();
        const auto a = first.result(), b = second.result();
        ASSERT_TRUE(a && b) << "both reach a result\n" << first.log() << second.log();
        ASSERT_EQ(a->scores.size(), 2u);
        ASSERT_EQ(b->scores.size(), 2u);
        EXPECT_EQ(a->scores, (std::vector<int>{b->scores[1], b->scores[0]})) << "the scores mirror";
        const auto keyFor = [](int mine, int theirs) {
            return mine > theirs ? "slYouWin" : mine < theirs ? "slYouLose" : "slYouDraw";
        };
        EXPECT_EQ(a->key, keyFor(a->scores[0], a->scores[1]));
        EXPECT_EQ(b->key, keyFor(b->scores[0], b->scores[1]));
        for (const Result* side : {&*a, &*b}) {
            EXPECT_EQ(side->coinsBefore, kStart);
            const bool paid = side->key != "slYouLose";
            EXPECT_EQ(side->coinsAfter, kStart - kFee + (paid ? kPrize : 0)) << "the fee and the prize once each";
        }
        // One match went through the store, and its result was kept there.
        int results = 0;
        for (const Redis* store : stores)
            results += std::stoi(store->query({"EVAL", "return #redis.call('KEYS', 'ronda:result:*')", "0"}));
        EXPECT_EQ(results, 1);
    }

    fs::path dir;
    Redis redis;
    std::vector<const Redis*> stores{&redis};  // every shard the servers were given
};

TEST_F(OnlineGames, TwoStrangersPlayAWholeMatchThroughOneInstance) {
    Server server;
    ASSERT_TRUE(server.start(redis, "one"));
    playWholeMatch(server.port(), server.port(), 11);
}

TEST_F(OnlineGames, TwoStrangersOnTwoInstancesSharingTheStorePlayAWholeMatch) {
    Server one, two;
    ASSERT_TRUE(one.start(redis, "one"));
    ASSERT_TRUE(two.start(redis, "two"));
    playWholeMatch(one.port(), two.port(), 12);
}

TEST_F(OnlineGames, TwoStrangersOnTwoInstancesWithTwoShardsPlayAWholeMatch) {
    Redis second;
    ASSERT_TRUE(second.start());
    stores.push_back(&second);
    Server one, two;
    ASSERT_TRUE(one.start(redis, "one", {"--redis", second.url()}));
    ASSERT_TRUE(two.start(redis, "two", {"--redis", second.url()}));
    playWholeMatch(one.port(), two.port(), 14);
}

}  // namespace
}  // namespace servicetest
