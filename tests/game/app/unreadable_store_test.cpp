// A preference store that is there but cannot be read stops the game at launch with a message
// naming it, and nothing in the data directory changes: its coins and preferences are still
// there once the disk or the permissions are mended.
#include "game_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The store as the game writes it is not needed: its bytes only have to stay as they are.
constexpr const char* kStoreBytes = "oncoins=490\nsound=false\n";
constexpr const char* kStoreName = "UserDefault.store";

struct Listing {
    std::vector<std::string> names;
    std::string storeBytes;
    fs::perms storePermissions{};
    fs::file_time_type storeTime{};
    bool operator==(const Listing&) const = default;
};

Listing listing(const fs::path& data) {
    Listing seen;
    for (const auto& entry : fs::directory_iterator(data)) seen.names.push_back(entry.path().filename().string());
    std::sort(seen.names.begin(), seen.names.end());
    const fs::path store = data / kStoreName;
    std::error_code ec;
    seen.storePermissions = fs::symlink_status(store, ec).permissions();
    seen.storeTime = fs::last_write_time(store, ec);
    if (!fs::is_symlink(store, ec)) {
        std::ifstream in(store, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        seen.storeBytes = bytes.str();
    }
    return seen;
}

class UnreadableStore : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ronda-unreadable-XXXXXX";
        data = ::mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(data / kStoreName, fs::perms::owner_all, ec);
        fs::remove_all(data);
    }
    fs::path data;
};

TEST_F(UnreadableStore, StopsTheLaunchWithAClearMessageAndLeavesTheDirectoryAsItWas) {
    // Nobody's uid: root reads any file whatever its mode, so a root test runs the game as
    // the owner of a mode 000 store without root's rights, as a player would meet it.
    constexpr uid_t kNobody = 65534;
    const bool asRoot = ::geteuid() == 0;
    const auto withoutRootRights = [&] {
        if (asRoot && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"no read permission",
         [](const fs::path& store) {
             std::ofstream(store, std::ios::binary) << kStoreBytes;
             fs::permissions(store, fs::perms::none);
         },
         "Permission denied"},
        // A link to itself: the name is taken, yet no file can be opened through it.
        {"a link loop", [](const fs::path& store) { fs::create_symlink(store.filename(), store); },
         "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path store = data / kStoreName;
        std::error_code ec;
        fs::permissions(store, fs::perms::owner_all, ec);
        fs::remove(store, ec);
        c.make(store);
        if (asRoot) {
            ASSERT_EQ(::chown(data.c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(::lchown(store.c_str(), kNobody, kNobody), 0);
        }
        const Listing before = listing(data);
        const GameRun run = runGame({"--headless", "--config", "none", "--lang", "en", "--data-dir", data.string(),
                                     "--exit-after", "1"},
                                    withoutRootRights);
        EXPECT_EQ(run.exitCode, 1) << run.standardError;
        EXPECT_NE(run.standardError.find("ronda: the preference store " + store.string() + " cannot be read: " +
                                         c.reason),
                  std::string::npos)
            << run.standardError;
        EXPECT_NE(run.standardError.find("nothing was changed"), std::string::npos) << run.standardError;
        EXPECT_EQ(listing(data), before) << run.standardError;
    }
}

}  // namespace
