#include "host/child_process.h"
#include "host/url_opener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>

namespace {

// Records what would be started, so no browser comes up.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::setProgramStarter([this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return starts;
        });
    }
    void TearDown() override { host::setProgramStarter({}); }

    std::vector<std::vector<std::string>> started;
    bool starts = true;
};

TEST_F(UrlOpenerTest, OpensWebAddressesWithXdgOpenAndTheAddressAsOneArgument) {
    // The shell characters in the second address must arrive unchanged within one argument, and
    // the third shows that the scheme's case does not matter and is kept.
    const std::string addresses[] = {
        "https://example.org/privacy",
        "http://example.org/p?a=1&b=2;c=$(id)|`x`",
        "HTTPS://Example.org/Privacy.html#top",
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        started.clear();
        EXPECT_TRUE(host::openUrl(address));
        EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", address}}));
    }
}

TEST_F(UrlOpenerTest, RefusesEverythingButWebAddresses) {
    // Refused are other schemes, a missing host, blanks and control characters. The explicit
    // length of 21 keeps the NUL, where a plain literal would end before it.
    const std::string refused[] = {
        "",
        "example.org/privacy",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.org/x",
        "mailto:someone@example.org",
        "--help",
        "-https://example.org",
        "https://",
        "https:///etc/passwd",
        "https://example.org/a b",
        "https://example.org/\nrm -rf ~",
        std::string("https://example.org/\0x", 21),
        " https://example.org",
    };
    for (const auto& address : refused) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(host::openUrl(address));
    }
    EXPECT_TRUE(started.empty());
}

TEST_F(UrlOpenerTest, AnOpenerThatDoesNotStartIsReported) {
    starts = false;
    EXPECT_FALSE(host::openUrl("https://example.org/privacy"));
    EXPECT_EQ(started.size(), 1u);
}

TEST(ChildProcess, AStartedChildIsReapedWhenItEnds) {
    const auto pid = host::spawnReaped({"sh", "-c", "exit 3"});
    ASSERT_TRUE(pid.has_value());
    host::waitForReapedChildren();
    // Reaped already: it is no longer a child of ours, not even a zombie.
    errno = 0;
    // A child still running would give 0 here, and one ended but not collected its own pid.
    EXPECT_EQ(::waitpid(*pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ChildProcess, AProgramThatCannotStartGivesNothing) {
    // The failed start must be known to the caller at once, and not just as the exit status of a
    // child.
    EXPECT_FALSE(host::spawnReaped({"ronda-no-such-program"}).has_value());
    EXPECT_FALSE(host::spawnReaped({}).has_value());
}

}  // namespace
