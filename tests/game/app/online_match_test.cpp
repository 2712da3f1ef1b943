// Two headless games on loopback play online against each other unattended, as two players
// on two machines would: whole matches with their messages delayed on the way, a peer killed
// in the middle of a deal, and a player who never plays. Each game writes its result file,
// and the two files must tell the same match from both sides.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kFee = 50, kPrize = 100, kStart = 500;
// Virtual seconds per real one: a match takes a few real seconds.
constexpr const char* kSpeed = "20";
// Far more than a match needs, in virtual seconds; the run ends with its result before.
constexpr const char* kVirtualLimit = "3000";
constexpr auto kRealLimit = 120s;

int freeLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t size = sizeof at;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&at), &size);
    ::close(probe);
    return ntohs(at.sin_port);
}

// Forwards one connection between the joining game and the listening one, holding every
// chunk `delay` on the way in both directions.
class DelayRelay {
public:
    DelayRelay(int targetPort, std::chrono::milliseconds delay) : delay_(delay) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(listener_, 1);
        socklen_t size = sizeof at;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this, targetPort] { run(targetPort); });
    }
    ~DelayRelay() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }

private:
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };

    void run(int targetPort) {
        int sides[2] = {-1, -1};
        while (!stop_ && sides[0] < 0) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) > 0) sides[0] = ::accept(listener_, nullptr, nullptr);
        }
        while (!stop_ && sides[1] < 0) {
            sides[1] = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(static_cast<std::uint16_t>(targetPort));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(sides[1], reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
                ::close(sides[1]);
                sides[1] = -1;
                std::this_thread::sleep_for(50ms);
            }
        }
        std::deque<Chunk> towards[2];  // towards side k
        bool open[2] = {true, true};
        char buffer[4096];
        while (!stop_ && (open[0] || open[1] || !towards[0].empty() || !towards[1].empty())) {
            pollfd reading[2] = {{sides[0], static_cast<short>(open[0] ? POLLIN : 0), 0},
                                 {sides[1], static_cast<short>(open[1] ? POLLIN : 0), 0}};
            ::poll(reading, 2, 5);
            for (int k = 0; k < 2; ++k) {
                if (!(reading[k].revents & (POLLIN | POLLHUP))) continue;
                const ssize_t n = ::recv(sides[k], buffer, sizeof buffer, 0);
                if (n <= 0) open[k] = false;
                else towards[1 - k].push_back({Clock::now() + delay_, std::string(buffer, static_cast<std::size_t>(n))});
            }
            for (int k = 0; k < 2; ++k) {
                while (!towards[k].empty() && towards[k].front().due <= Clock::now()) {
                    ::send(sides[k], towards[k].front().bytes.data(), towards[k].front().bytes.size(), MSG_NOSIGNAL);
                    towards[k].pop_front();
                }
                if (!open[1 - k] && towards[k].empty()) ::shutdown(sides[k], SHUT_WR);
            }
        }
        for (int side : sides)
            if (side >= 0) ::close(side);
    }

    std::chrono::milliseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Game {
    pid_t pid = -1;
    fs::path resultFile;
    fs::path logFile;
};

struct Result {
    std::string key;
    std::vector<int> scores;
    long long coinsBefore = 0, coinsAfter = 0;
};

class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ronda-online-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // One online entry, with the stakes the checks below expect.
        std::ofstream(dir / "config.json")
            << R"({"COINS_START": 500, "ListMenusJson": "[{\"mizCoins\":50,\"winCoins\":100,\"nPlayers\":2,)"
            << R"(\"online\":true,\"free\":false,\"scale\":false,\"compete\":false}]"})";
    }
    void TearDown() override {
        for (const Game& game : started)
            if (game.pid > 0 && ::kill(game.pid, 0) == 0) {
                ::kill(game.pid, SIGKILL);
                ::waitpid(game.pid, nullptr, 0);
            }
        if (!HasFailure()) fs::remove_all(dir);
    }

    Game start(const std::string& name, const std::string& online, std::vector<std::string> extra) {
        Game game;
        game.resultFile = dir / (name + ".json");
        game.logFile = dir / (name + ".log");
        std::vector<std::string> args = {RONDA_BINARY_DIR "/apps/ronda", "--headless", "--exit-after", kVirtualLimit,
                                          "--package", RONDA_BINARY_DIR "/package", "--config", (dir / "config.json").string(),
                                          "--data-dir", (dir / name).string(), "--online", online, "--play", "online",
                                          "--speed", kSpeed, "--result-file", game.resultFile.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, game.logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(posix_spawn(&game.pid, argv[0], &quiet, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&quiet);
        started.push_back(game);
        return game;
    }

    // The exit status, once the game ends within the real-time limit.
    static std::optional<int> waitFor(const Game& game, std::chrono::seconds limit = kRealLimit) {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            int status = 0;
            if (::waitpid(game.pid, &status, WNOHANG) == game.pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    // Whether the game's log shows `line` within the real-time limit.
    static bool waitForLog(const Game& game, const std::string& line, std::chrono::seconds limit = kRealLimit) {
        const auto until = Clock::now() + limit;
        while (Clock::now() < until) {
            std::ifstream in(game.logFile);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find(line) != std::string::npos) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    static std::optional<Result> readResult(const fs::path& file) {
        std::ifstream in(file);
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document json;
        json.Parse(text.str().c_str());
        if (json.HasParseError() || !json.IsObject()) return std::nullopt;
        Result result;
        result.key = json["key"].GetString();
        for (const auto& score : json["scores"].GetArray()) result.scores.push_back(score.GetInt());
        result.coinsBefore = json["coins_before"].GetInt64();
        result.coinsAfter = json["coins_after"].GetInt64();
        return result;
    }

    fs::path dir;
    std::vector<Game> started;
};

TEST_F(OnlineMatch, WholeMatchesEndTheSameOnBothSidesWithTheirMessagesDelayed) {
    struct Case {
        unsigned seed;
        std::chrono::milliseconds delay;
    };
    const Case cases[] = {{1, 0ms}, {2, 250ms}, {3, 500ms}};
    struct Match {
        Game host, guest;
        std::unique_ptr<DelayRelay> relay;
    };
    std::vector<Match> matches;
    for (const Case& c : cases) {
        const int port = freeLoopbackPort();
        Match match;
        const std::string seed = std::to_string(c.seed);
        match.host = start("host" + seed, "listen:" + std::to_string(port), {"--autoplay", "--seed", seed});
        match.relay = std::make_unique<DelayRelay>(port, c.delay);
        match.guest = start("guest" + seed, "connect:127.0.0.1:" + std::to_string(match.relay->port()),
                            {"--autoplay", "--seed", std::to_string(c.seed + 100)});
        matches.push_back(std::move(match));
    }
    for (std::size_t i = 0; i < matches.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "seed " << cases[i].seed << ", delay " << cases[i].delay.count() << " ms");
        EXPECT_EQ(waitFor(matches[i].host), 0);
        EXPECT_EQ(waitFor(matches[i].guest), 0);
        const auto host = readResult(matches[i].host.resultFile), guest = readResult(matches[i].guest.resultFile);
        ASSERT_TRUE(host && guest) << "both reach a result";
        ASSERT_EQ(host->scores.size(), 2u);
        EXPECT_EQ(host->scores, (std::vector<int>{guest->scores[1], guest->scores[0]})) << "the scores mirror";
        const int hostScore = host->scores[0], guestScore = host->scores[1];
        const auto keyFor = [](int mine, int theirs) {
            return mine > theirs ? "slYouWin" : mine < theirs ? "slYouLose" : "slYouDraw";
        };
        EXPECT_EQ(host->key, keyFor(hostScore, guestScore));
        EXPECT_EQ(guest->key, keyFor(guestScore, hostScore));
        for (const Result* side : {&*host, &*guest}) {
            EXPECT_EQ(side->coinsBefore, kStart);
            const bool paid = side->key != "slYouLose";
            EXPECT_EQ(side->coinsAfter, kStart - kFee + (paid ? kPrize : 0)) << "the fee and the prize once each";
        }
    }
}

TEST_F(OnlineMatch, APeerKilledMidDealLeavesTheOtherTheWinnerWithinTenSeconds) {
    const int port = freeLoopbackPort();
    const Game host = start("host", "listen:" + std::to_string(port), {"--autoplay", "--seed", "4"});
    const Game guest = start("guest", "connect:127.0.0.1:" + std::to_string(port), {"--autoplay", "--seed", "5"});
    // The dealer sends the stock as the deal starts; a loaded machine may take seconds to get
    // there, so the kill waits for it. A virtual 20 s later the match is well under way.
    ASSERT_TRUE(waitForLog(host, "broadcast(\"17\"")) << "the match starts";
    std::this_thread::sleep_for(1s);
    ASSERT_FALSE(fs::exists(host.resultFile)) << "the match is still under way";
    ASSERT_EQ(::kill(guest.pid, SIGKILL), 0);
    EXPECT_EQ(waitFor(host, 10s), 0) << "the remaining game ends within 10 s";
    const auto result = readResult(host.resultFile);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->key, "slYouWin");
    EXPECT_EQ(result->coinsAfter, kStart - kFee + kPrize);
}

TEST_F(OnlineMatch, SixTimeOutsLoseOnOneSideAndWinOnTheOther) {
    const int port = freeLoopbackPort();
    const Game idle = start("idle", "listen:" + std::to_string(port), {"--seed", "6"});
    const Game player = start("player", "connect:127.0.0.1:" + std::to_string(port), {"--autoplay", "--seed", "7"});
    EXPECT_EQ(waitFor(idle), 0);
    EXPECT_EQ(waitFor(player), 0);
    const auto lost = readResult(idle.resultFile), won = readResult(player.resultFile);
    ASSERT_TRUE(lost && won);
    EXPECT_EQ(lost->key, "slYouLose");
    EXPECT_EQ(won->key, "slYouWin");
    EXPECT_EQ(lost->coinsAfter, kStart - kFee);
    EXPECT_EQ(won->coinsAfter, kStart - kFee + kPrize);
}

}  // namespace
