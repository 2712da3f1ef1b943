// kill -9 at random moments of coin changes and of the first-run copy: after each, the store
// reads as the old or the new state (never damaged, never a lost or negative balance), and
// the next launch ends with every asset copied as packaged.
#include "base/ZMBaseCatalogues.h"
#include "base/ZMBaseSQ.h"
#include "base/ZMInstallSettings.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/file_utils.h"
#include "engine/user_default.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 15;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `work` in a child process and kills it with SIGKILL after `delay` (or lets it finish
// first). The child never returns into the test framework.
template <typename Work>
void killDuring(std::chrono::microseconds delay, Work work) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        _exit(0);
    }
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
}

class CrashLoop : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ronda-crash-XXXXXX";
        dir = mkdtemp(pattern);
        engine::FileUtils::getInstance()->setWritablePath(dir.string());
        engine::FileUtils::getInstance()->setPackagePath(RONDA_BINARY_DIR "/package");
        store->setDirectory("");
        ZMInstallSettings::replace(ZMInstallSettings::builtIn());
        ZMShared::getInstance()->resourceSet = "res480";
    }
    void TearDown() override {
        store->setDirectory("");
        engine::FileUtils::getInstance()->setWritablePath("");
        engine::FileUtils::getInstance()->setPackagePath("");
        ZMBaseRes480::getInstance()->initInstance();  // as the other tests expect to find it
        fs::remove_all(dir);
    }
    bool anyStoreSetAside() const {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
        return false;
    }

    engine::UserDefault* store = engine::UserDefault::getInstance();
    fs::path dir;
    std::mt19937 random{20261224};
};

TEST_F(CrashLoop, AKilledCoinChangeLeavesTheOldOrTheNewBalance) {
    ZMSharedPrefs::storeLong(ZMShared::ON_COINS, 1000);
    std::int64_t last = 1000;
    std::uniform_int_distribution<int> delay(0, 20000);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Fees and prizes, with the fee always covered: the balance only grows by one per pair.
        killDuring(std::chrono::microseconds(delay(random)), [] {
            for (int i = 0; i < 1000; ++i) {
                ZMSharedPrefs::plusLong(ZMShared::ON_COINS, 500, 3);
                ZMSharedPrefs::minusLong(ZMShared::ON_COINS, 500, 2);
            }
        });
        store->setDirectory("");  // read the store afresh, as the next launch would
        ASSERT_TRUE(store->loadError().empty()) << store->loadError();
        ASSERT_FALSE(anyStoreSetAside()) << "the store was damaged";
        const std::int64_t balance = ZMSharedPrefs::getLong(ZMShared::ON_COINS, -1);
        // A kill between the two halves of a pair leaves the +3 only.
        EXPECT_GE(balance, last) << "coins lost";
        last = balance;
    }
}

TEST_F(CrashLoop, AKilledFirstRunCopyIsFinishedByTheNextLaunch) {
    std::uniform_int_distribution<int> delay(0, 150000);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        if (round % 3 == 0) store->setIntegerForKey(ZMBaseSQ::RESOURCE_VERSION_KEY, 0);  // an upgrade
        killDuring(std::chrono::microseconds(delay(random)), [] {
            ZMBaseRes480::getInstance()->initInstance();
            ZMBaseSQ::getInstance()->initInstance();
        });
        store->setDirectory("");
        ASSERT_FALSE(anyStoreSetAside()) << "the store was damaged";

        ZMBaseRes480::getInstance()->initInstance();
        const std::map<std::string, std::string> catalogue = ZMBaseRes480::getInstance()->getResMap();
        ZMBaseSQ::getInstance()->initInstance();
        const fs::path resources = dir / "Resources";
        ASSERT_TRUE(fs::is_regular_file(resources / "res480" / ZMBaseSQ::MARKER_FILE));
        for (const auto& [path, key] : catalogue)
            ASSERT_EQ(readAll(resources / "res480" / path), readAll(fs::path(RONDA_BINARY_DIR "/package") / key)) << path;
        for (const auto& [path, key] : ZMBaseResFont::getInstance()->getResMap())
            ASSERT_EQ(readAll(resources / path), readAll(fs::path(RONDA_BINARY_DIR "/package") / key)) << path;
    }
}

}  // namespace
