/*
 * Runs the ronda-server program as a separate process. Bad or incomplete arguments are tried
 * through a shell, comparing exit status and message, and the fixture's server is then stopped by
 * signal while a client is connected.
 */
#include "service_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace servicetest {
namespace {

struct Run {
    int status;
    std::string output;  // standard output and error together
};

// The arguments pass through a shell, so the quotes in 'a b' make it one argument. popen captures
// only standard output, hence the redirection of standard error.
Run runServer(const std::string& arguments) {
    const std::string command = std::string(RONDA_BINARY_DIR "/apps/ronda-server ") + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char chunk[512];
    while (const auto n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    const int status = ::pclose(pipe);
    // pclose returns a wait status that must be decoded first; -1 marks an abnormal end and
    // matches no expected status.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(ServerCommandLine, RefusesBadArgumentsClearly) {
    // A free port is used so that no Redis answers there. The last case has valid arguments and
    // fails only on connecting, with status 1 instead of 2.
    const std::string redis = "redis://127.0.0.1:" + std::to_string(freePort());
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"--help", 0, "usage: ronda-server --listen ADDRESS:PORT --redis redis://HOST:PORT"},
        {"--bogus", 2, "unknown option '--bogus'"},
        {"--listen 127.0.0.1:0", 2, "--listen and --redis are required"},
        {"--listen nowhere --redis " + redis, 2, "bad --listen address 'nowhere'"},
        {"--listen 127.0.0.1:0 --redis http://127.0.0.1:1", 2, "bad --redis address 'http://127.0.0.1:1'"},
        {"--listen 127.0.0.1:0 --redis " + redis + " --instance 'a b'", 2, "bad instance name 'a b'"},
        {"--listen 127.0.0.1:0 --redis " + redis, 1, "cannot reach Redis at 127.0.0.1:"},
    };
    for (const auto& c : cases) {
        const auto run = runServer(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

TEST(ServerCommandLine, StopsCleanlyOnInterruptAndTerminate) {
    Redis redis;
    ASSERT_TRUE(redis.start());
    for (const int signal : {SIGINT, SIGTERM}) {
        // A stopped server cannot take the second signal, so each round starts its own.
        Server server;
        ASSERT_TRUE(server.start(redis, "signals"));
        Client client;
        ASSERT_TRUE(client.connect(server.port()));
        EXPECT_EQ(server.stop(signal), 0) << signal;
    }
}

}  // namespace
}  // namespace servicetest
