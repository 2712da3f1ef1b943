/*
 * Drives the key-value store through its public calls, then checks both what it reads back and the
 * file it leaves on disk. The fixture points the one shared store at a fresh temporary directory.
 * Naming a directory again, even the same one, drops what is in memory, so after reopen() a test
 * sees what really reached the file; the loading itself waits for the first access. Failures are
 * provoked from outside, by damaging the file, using up file descriptors or putting a directory
 * where the temporary file should go.
 */
#include "engine/file_utils.h"
#include "engine/user_default.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

// A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view bytes) {
    // The stream is a temporary, so it is flushed and closed by the end of the statement and the
    // next line can read the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file's bytes and inode: a write renames a new file over the store, which changes the
// inode even when the bytes stay the same.
std::string fileIdentity(const fs::path& path) {
    struct stat info {};
    // A missing file gives an empty string, which no existing file can give because its identity
    // contains at least the "@".
    if (::stat(path.c_str(), &info) != 0) return {};
    return readFile(path) + "@" + std::to_string(info.st_ino);
}

// Includes zero, line breaks and the values above 127, which a store that treats values as plain
// text could lose or alter.
std::string everyByte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the X characters in place, so this has to be a writable array.
        char tmpl[] = "/tmp/ronda-store-XXXXXX";
        dir = mkdtemp(tmpl);
        reopen();
        storePath = dir / UserDefault::kFileName;
    }
    void TearDown() override {
        // An empty name sends the store back to following the writable directory, so it no longer
        // points at the one removed next.
        store->setDirectory("");
        fs::remove_all(dir);
    }
    // Forgets what is in memory and reads the store back from disk.
    void reopen() { store->setDirectory(dir.string()); }
    std::vector<fs::path> setAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir)) {
            // Only the prefix is compared; whatever follows it in the name is left open.
            if (e.path().filename().string().starts_with(std::string(UserDefault::kFileName) + ".corrupt-")) {
                found.push_back(e.path());
            }
        }
        return found;
    }

    UserDefault* store = UserDefault::getInstance();
    fs::path dir;
    fs::path storePath;
};

TEST_F(UserDefaultTest, MissingKeysReadAsTheDefaultWithoutWriting) {
    EXPECT_TRUE(store->getBoolForKey("sndeffects", true));
    EXPECT_EQ(store->getIntegerForKey("resver", 0), 0);
    EXPECT_EQ(store->getStringForKey("CONSENT_NPA", "UNKNOWN"), "UNKNOWN");
    // Reading must not create the file either.
    EXPECT_FALSE(fs::exists(storePath));
}

TEST_F(UserDefaultTest, ValuesSurviveAReopenByteForByte) {
    const std::string bytes = everyByte();
    // The length is given because the constructor would otherwise stop at the zero: 3 + 1 + 8 =
    // 12. Reading plain "key" further down shows that the stored key was not cut there.
    const std::string keyWithNul("key\0with nul", 12);
    store->setStringForKey("bytes", bytes);
    store->setStringForKey(keyWithNul, "v");
    store->setStringForKey("empty", "");
    store->setBoolForKey("IN_EEA", true);
    store->setIntegerForKey("resver", 11);
    // The smallest 32-bit int, written as a subtraction because 2147483648 alone does not fit an
    // int.
    store->setIntegerForKey("negative", -2147483647 - 1);
    store->setStringForKey("resver2", "old");
    store->setStringForKey("resver2", "new");

    reopen();
    EXPECT_EQ(store->getStringForKey("bytes"), bytes);
    EXPECT_EQ(store->getStringForKey(keyWithNul), "v");
    EXPECT_EQ(store->getStringForKey("key"), "");
    // A stored empty string counts as a value, so the default is not used.
    EXPECT_EQ(store->getStringForKey("empty", "default"), "");
    EXPECT_TRUE(store->getBoolForKey("IN_EEA", false));
    EXPECT_EQ(store->getIntegerForKey("resver", 0), 11);
    EXPECT_EQ(store->getIntegerForKey("negative", 0), -2147483647 - 1);
    EXPECT_EQ(store->getStringForKey("resver2"), "new");
}

TEST_F(UserDefaultTest, ValuesOfAnotherFormReadAsTheDefault) {
    store->setStringForKey("flag", "yes");
    store->setStringForKey("number", "12a");
    // Above 2147483647, the largest 32-bit int, so it must neither wrap nor be clamped.
    store->setStringForKey("huge", "99999999999");
    // Asked with both defaults, to show that the answer is the caller's default and not a fixed
    // one.
    EXPECT_TRUE(store->getBoolForKey("flag", true));
    EXPECT_FALSE(store->getBoolForKey("flag", false));
    EXPECT_EQ(store->getIntegerForKey("number", 5), 5);
    EXPECT_EQ(store->getIntegerForKey("huge", 5), 5);
    store->setStringForKey("flag", "true");
    EXPECT_TRUE(store->getBoolForKey("flag", false));
}

TEST_F(UserDefaultTest, AnUnfinishedWriteLeavesTheOldStore) {
    store->setStringForKey("oncoins", "scrambled");
    // A crash between writing the temporary file and renaming it over the store.
    writeFile(storePath.string() + ".tmp", "half a sto");

    reopen();
    EXPECT_EQ(store->getStringForKey("oncoins"), "scrambled");
    // The leftover is removed, neither adopted as the store nor set aside as damaged.
    EXPECT_FALSE(fs::exists(storePath.string() + ".tmp"));
    EXPECT_TRUE(setAsideFiles().empty());
}

TEST_F(UserDefaultTest, ADamagedStoreIsSetAsideAndTheStoreStartsEmpty) {
    store->setStringForKey("oncoins", everyByte());
    store->setIntegerForKey("resver", 11);
    const std::string good = readFile(storePath);

    std::string flipped = good;
    // One bit changes and the length stays right, so a check of the size alone would not notice.
    flipped[flipped.size() / 2] ^= 0x01;
    std::string badCount = good;
    badCount[8] = 7;  // entry count no longer matches the entries
    struct Case { const char* what; std::string bytes; };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"cut in the header", good.substr(0, 6)},
        {"one bit flipped", flipped},
        {"wrong entry count", badCount},
        {"empty file", ""},
        {"another format", "<?xml version=\"1.0\"?><userDefaultRoot/>"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left, so that the single file expected below belongs to
        // this case.
        for (const auto& old : setAsideFiles()) fs::remove(old);
        writeFile(storePath, c.bytes);

        reopen();
        // Capturing can start after reopen() because the file is read, and the damage logged, by
        // the first get.
        testing::internal::CaptureStderr();
        EXPECT_EQ(store->getIntegerForKey("resver", 0), 0) << c.what;
        const std::string logged = testing::internal::GetCapturedStderr();
        const auto aside = setAsideFiles();
        ASSERT_EQ(aside.size(), 1u) << c.what;
        // The damaged bytes are kept exactly as they were, and the log has to name the file that
        // holds them.
        EXPECT_EQ(readFile(aside[0]), c.bytes) << c.what;
        EXPECT_NE(logged.find(aside[0].filename().string()), std::string::npos) << c.what << ": " << logged;
        EXPECT_FALSE(fs::exists(storePath)) << c.what;

        // The next write makes a sound store again.
        store->setIntegerForKey("resver", 11);
        reopen();
        EXPECT_EQ(store->getIntegerForKey("resver", 0), 11) << c.what;
    }
}

TEST_F(UserDefaultTest, AStoreThatCannotBeReadIsSetAsideToo) {
    // A directory under the store's name is moved out of the way like a damaged file, which frees
    // the name for the write below.
    fs::create_directory(storePath);  // not a file at all

    reopen();
    EXPECT_EQ(store->getStringForKey("oncoins", "none"), "none");
    ASSERT_EQ(setAsideFiles().size(), 1u);
    store->setStringForKey("oncoins", "x");
    reopen();
    EXPECT_EQ(store->getStringForKey("oncoins", "none"), "x");
}

TEST_F(UserDefaultTest, AStoreThatExistsButCannotBeReadIsLeftUntouchedAndNeverOverwritten) {
    store->setStringForKey("oncoins", "490");
    const std::string before = readFile(storePath);

    // No file descriptor left while the store is opened.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // A low limit lets a few opens use up every descriptor.
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    // Descriptors already open take some of the 64 slots, so open() should fail before the count
    // is reached, leaving none for the store.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0 && held.size() < 64;) held.push_back(fd);
    reopen();
    // Makes the store load while no descriptor is free, so it has to come before the held ones are
    // closed.
    const std::string error = store->loadError();
    for (int fd : held) ::close(fd);
    // The limit holds for the whole process, so it is restored before the checks, which open files
    // themselves.
    setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    // Unlike a damaged file, this one may be perfectly good. The store therefore refuses to write,
    // since saving what it has in memory would replace the 490 it could not read.
    EXPECT_FALSE(store->setStringForKey("oncoins", "500"));
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(readFile(storePath), before);
    EXPECT_TRUE(setAsideFiles().empty());

    reopen();  // readable again: nothing was lost
    EXPECT_TRUE(store->loadError().empty());
    EXPECT_EQ(store->getStringForKey("oncoins"), "490");
}

TEST_F(UserDefaultTest, AFailedWriteIsKeptInMemoryAndRetriedAtTheNextChangeAndAtFlush) {
    store->setStringForKey("oncoins", "490");
    const std::string before = readFile(storePath);
    // The temporary file cannot be created while a directory holds its name.
    const fs::path blocker = fs::path(storePath.string() + ".tmp");
    // The file inside matters: an empty directory could be deleted by a plain remove, as a
    // leftover temporary file is.
    const auto block = [&] {
        fs::create_directory(blocker);
        writeFile(blocker / "keep", "x");
    };
    const auto unblock = [&] { fs::remove_all(blocker); };

    block();
    EXPECT_FALSE(store->setStringForKey("oncoins", "480"));
    EXPECT_TRUE(store->hasUnsavedChanges());
    // Memory and disk now differ: reads give 480 while the file still holds 490.
    EXPECT_EQ(store->getStringForKey("oncoins"), "480");
    EXPECT_EQ(readFile(storePath), before);
    EXPECT_FALSE(store->flush());

    // At the next change.
    unblock();
    // Setting an unrelated key saves the pending 480 along with it.
    EXPECT_TRUE(store->setStringForKey("lang", "fr"));
    EXPECT_FALSE(store->hasUnsavedChanges());
    reopen();
    EXPECT_EQ(store->getStringForKey("oncoins"), "480");
    EXPECT_EQ(store->getStringForKey("lang"), "fr");

    // At flush, with no change after the failed one.
    block();
    EXPECT_FALSE(store->setStringForKey("oncoins", "470"));
    unblock();
    EXPECT_TRUE(store->flush());
    reopen();
    EXPECT_EQ(store->getStringForKey("oncoins"), "470");
}

TEST_F(UserDefaultTest, AValueWrittenAgainAsItIsStoredLeavesTheFileAsItIsUnlessAWriteFailed) {
    ASSERT_TRUE(store->setStringForKey("auth", "AN"));
    ASSERT_TRUE(store->setIntegerForKey("coins", 500));
    std::string written = fileIdentity(storePath);

    // The same values again, by every way in: the file is not written (a write renames a new
    // file over it, which changes its inode).
    EXPECT_TRUE(store->setStringForKey("auth", "AN"));
    EXPECT_TRUE(store->setIntegerForKey("coins", 500));
    // The pointer can be followed without a check because "coins" is stored. An integer is kept as
    // its decimal text, so the function receives "500".
    EXPECT_EQ(store->updateStringForKey("coins", [](const std::string* stored) { return *stored; }), "500");
    EXPECT_EQ(fileIdentity(storePath), written);

    // A changed value, an empty one where none was stored, and an update that changes: each written.
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { EXPECT_TRUE(store->setStringForKey("auth", "FB")); },
             [&] { EXPECT_TRUE(store->setStringForKey("table", "")); },
             [&] { store->updateStringForKey("coins", [](const std::string*) { return std::string("490"); }); }}) {
        change();
        EXPECT_NE(fileIdentity(storePath), written);
        // Each change is compared with the file just before it. The new file is written while that
        // one still exists, so the two cannot share an inode, whereas the number of an older,
        // deleted file could come back.
        written = fileIdentity(storePath);
    }
    reopen();
    EXPECT_EQ(store->getStringForKey("auth"), "FB");
    EXPECT_EQ(store->getStringForKey("table", "none"), "");
    EXPECT_EQ(store->getIntegerForKey("coins"), 490);

    // After a failed write the file lacks a value: writing it again unchanged tries again.
    const fs::path blocker = fs::path(storePath.string() + ".tmp");
    fs::create_directory(blocker);
    writeFile(blocker / "keep", "x");
    EXPECT_FALSE(store->setStringForKey("auth", "AN"));
    fs::remove_all(blocker);
    // Memory already holds "AN" from the failed attempt, so comparing with memory alone would skip
    // this write; the unsaved state has to count too.
    EXPECT_TRUE(store->setStringForKey("auth", "AN"));
    EXPECT_FALSE(store->hasUnsavedChanges());
    reopen();
    EXPECT_EQ(store->getStringForKey("auth"), "AN");
}

// What is pending belongs to the store it failed to reach: once the store is read from
// another place, nothing is pending; a failure there is pending again.
TEST_F(UserDefaultTest, PendingChangesFollowTheStoreTheyFailedToReach) {
    const fs::path blocker = fs::path(storePath.string() + ".tmp");
    fs::create_directory(blocker);
    writeFile(blocker / "keep", "x");
    EXPECT_FALSE(store->setStringForKey("oncoins", "480"));
    ASSERT_TRUE(store->hasUnsavedChanges());

    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    // The unsaved 480 is dropped, not carried over to the new directory.
    store->setDirectory(elsewhere.string());
    EXPECT_FALSE(store->hasUnsavedChanges());

    reopen();
    EXPECT_FALSE(store->hasUnsavedChanges());
    // The blocker is still in place, so this write fails as well and leaves a change pending for
    // the flush below.
    EXPECT_FALSE(store->setStringForKey("lang", "fr"));
    EXPECT_TRUE(store->hasUnsavedChanges());
    fs::remove_all(blocker);
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(store->hasUnsavedChanges());
}

TEST_F(UserDefaultTest, AnUpdateIsOneReadAndWriteThatNoOtherWriteSplits) {
    constexpr int kRounds = 100;
    store->setIntegerForKey("n", 0);
    const auto addOne = [&] {
        for (int i = 0; i < kRounds; ++i) {
            // The function gets null when the key is absent. Reading and writing happen as one
            // step: with a separate get and set, both threads could read 41 and both write 42,
            // losing a round. Two threads of 100 rounds must therefore end at 200.
            store->updateStringForKey("n", [](const std::string* stored) {
                return std::to_string(std::stoi(stored ? *stored : "0") + 1);
            });
        }
    };
    std::thread other(addOne);
    addOne();
    other.join();
    reopen();
    EXPECT_EQ(store->getIntegerForKey("n"), 2 * kRounds);
}

TEST_F(UserDefaultTest, InTheWritableDirectoryItFollowsTheDirectoryWhenItMoves) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const fs::path first = dir / "first", second = dir / "second";
    // With no directory of its own, the store uses the writable path of FileUtils and has to
    // notice each time that path changes.
    store->setDirectory("");
    files->setWritablePath(first.string());
    store->setStringForKey("oncoins", "first");

    files->setWritablePath(second.string());  // as a --data-dir flag does after an early read
    // The value from the first directory must not show through, nor be saved into the second.
    EXPECT_EQ(store->getStringForKey("oncoins", "none"), "none");
    store->setStringForKey("oncoins", "second");
    EXPECT_TRUE(fs::exists(second / UserDefault::kFileName));

    files->setWritablePath(first.string());
    EXPECT_EQ(store->getStringForKey("oncoins", "none"), "first");
    // The path is shared by the whole process and lies in a directory about to be deleted, so it
    // is reset here.
    files->setWritablePath("");
}

TEST_F(UserDefaultTest, WritesFromSeveralThreadsAreAllKept) {
    constexpr int kThreads = 6, kKeys = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int k = 0; k < kKeys; ++k) {
                // The value depends on both thread and key, so a mix-up shows: "t2k3" holds "ccc".
                // For k = 0 it is empty, which is why the check below uses "missing" as its
                // default.
                store->setStringForKey("t" + std::to_string(t) + "k" + std::to_string(k), std::string(k, char('a' + t)));
                // Every thread competes for this key. Which write comes last is not fixed, so the
                // end of the test checks only that the value is one of the thread numbers, with -1
                // standing for a lost key.
                store->setIntegerForKey("shared", t);
                (void)store->getStringForKey("t0k0");
            }
        });
    }
    for (auto& th : threads) th.join();

    // Runs after all threads have joined, so the 6 x 40 = 240 values are read from the file and
    // not from memory.
    reopen();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(store->getStringForKey("t" + std::to_string(t) + "k" + std::to_string(k), "missing"),
                      std::string(k, char('a' + t)));
        }
    }
    const int shared = store->getIntegerForKey("shared", -1);
    EXPECT_TRUE(shared >= 0 && shared < kThreads);
}

}  // namespace
