/*
 * Checks what the host tells the game about the device it runs on: the time, the last coin
 * balance, the settings and whether the network can be reached. The clock, the reported balance
 * and the settings outlast a single test, so the tests put back what they change. Connectivity is
 * tried at two levels. isConnected() answers from a forced setting or from a background probe of a
 * service, while hasOnlineInterface() is given interface lists built by hand, so its result does
 * not depend on the network of the machine running the tests.
 */
#include "host/clock.h"
#include "host/coins.h"
#include "host/connectivity.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

std::int64_t systemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(Clock, ReadsTheSystemClockInMillisecondsUnlessReplaced) {
    // Two direct readings of the system clock enclose the host's reading, so no tolerance is
    // needed.
    const std::int64_t before = systemMilliseconds();
    const std::int64_t now = host::sysdatenow();
    EXPECT_LE(before, now);
    EXPECT_LE(now, systemMilliseconds());

    host::setClock([] { return std::int64_t{1'700'000'000'123}; });
    EXPECT_EQ(host::sysdatenow(), 1'700'000'000'123);
    host::setClock({});
    // The replacement value lies in November 2023. Were it still in force, it would be below
    // `now`, taken from the system clock earlier, and the next check would fail.
    const std::int64_t restored = host::sysdatenow();
    EXPECT_LE(now, restored);
    EXPECT_LE(restored, systemMilliseconds());
}

TEST(Coins, TheLastReportedBalanceStaysReadable) {
    // The balance is kept outside the test, so it has to be forgotten before the empty answer can
    // be expected.
    host::forgetReportedCoins();
    EXPECT_FALSE(host::lastReportedCoins().has_value());
    host::updatePlayerCoins("1500");
    host::updatePlayerCoins("1450");
    EXPECT_EQ(host::lastReportedCoins(), "1450");
    host::forgetReportedCoins();
}

class SettingsTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a forced value does not leak into the next test.
    void TearDown() override { host::setSettings({}); }
};

TEST_F(SettingsTest, DebugModeFollowsTheBuildUnlessSet) {
#ifdef NDEBUG
    EXPECT_FALSE(host::isDebugMode());
#else
    EXPECT_TRUE(host::isDebugMode());
#endif
    for (const bool forced : {true, false}) {
        // Both values are tried because one of them equals the build's default: an ignored setting
        // would pass that round and fail the other.
        host::setSettings({.debugMode = forced});
        EXPECT_EQ(host::isDebugMode(), forced);
    }
}

TEST_F(SettingsTest, AdsNetworkKeyIsEmptyUntilSet) {
    EXPECT_EQ(host::getAdsNetworkKey(), "");
    host::setSettings({.adsNetworkKey = "desktop_ads_network"});
    EXPECT_EQ(host::getAdsNetworkKey(), "desktop_ads_network");
}

TEST_F(SettingsTest, ConnectivityCanBeForcedEitherWay) {
    for (const bool forced : {true, false}) {
        host::setSettings({.connected = forced});
        EXPECT_EQ(host::isConnected(), forced);
    }
}

TEST_F(SettingsTest, ThroughAServiceConnectivityIsWhetherTheServiceTakesAConnection) {
    // Binding to port 0 lets the system pick a free port, which getsockname() then reads back. The
    // socket stays bound without listening, so connections to it are refused.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    socklen_t size = sizeof at;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
    const host::ServiceAddress service{"127.0.0.1", ntohs(at.sin_port)};

    // The answer comes from a probe in the background: ask until it changes, for a bounded time.
    const auto answerWithin = [](bool wanted) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The steady clock keeps the five-second limit independent of changes to the system time.
        while (host::isConnected() != wanted && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return host::isConnected();
    };
    host::setSettings({.onlineService = service});
    EXPECT_FALSE(host::isConnected()) << "nothing known yet: not reachable";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(host::isConnected()) << "bound but not listening: refused";
    // No accept() is needed: the system completes connections to a listening socket by itself, up
    // to the backlog.
    ASSERT_EQ(::listen(listener, 4), 0);
    EXPECT_TRUE(answerWithin(true));
    host::setSettings({.connected = false, .onlineService = service});
    EXPECT_FALSE(host::isConnected()) << "a forced answer still wins";
    ::close(listener);
}

// One interface entry as getifaddrs() gives it.
struct Interface {
    unsigned flags;
    int family;  // 0: no address at all
};

bool online(std::vector<Interface> list) {
    // Both vectors get their full size first, because the entries point into them and growing
    // either one would leave those pointers dangling.
    std::vector<sockaddr_storage> addresses(list.size());
    std::vector<ifaddrs> entries(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        addresses[i].ss_family = static_cast<sa_family_t>(list[i].family);
        entries[i].ifa_flags = list[i].flags;
        entries[i].ifa_addr = list[i].family ? reinterpret_cast<sockaddr*>(&addresses[i]) : nullptr;
        entries[i].ifa_next = i + 1 < list.size() ? &entries[i + 1] : nullptr;
    }
    // data() of an empty vector need not be null, so the empty list is passed as an explicit null.
    return host::hasOnlineInterface(entries.empty() ? nullptr : entries.data());
}

TEST(Connectivity, OnlineWhenAnInterfaceOtherThanLoopbackIsUpWithAnInternetAddress) {
    constexpr unsigned up = IFF_UP | IFF_RUNNING;
    struct Case {
        const char* what;
        std::vector<Interface> interfaces;
        bool online;
    };
    // The single-interface rows that expect false each lack one condition: not loopback, up,
    // running, or an IPv4 or IPv6 address. In the last row the good interface comes third, so the
    // search must go on past unsuitable ones.
    const Case cases[] = {
        {"no interfaces", {}, false},
        {"loopback only", {{up | IFF_LOOPBACK, AF_INET}, {up | IFF_LOOPBACK, AF_INET6}}, false},
        {"wired, IPv4", {{up | IFF_LOOPBACK, AF_INET}, {up, AF_INET}}, true},
        {"wired, IPv6 only", {{up, AF_INET6}}, true},
        {"interface down", {{IFF_RUNNING, AF_INET}}, false},
        {"up without a carrier", {{IFF_UP, AF_INET}}, false},
        {"link-layer address only", {{up, AF_PACKET}}, false},
        {"no address", {{up, 0}}, false},
        {"one good among bad", {{IFF_UP, AF_INET}, {up, AF_PACKET}, {up, AF_INET}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(online(c.interfaces), c.online);
    }
}

}  // namespace
