// Reading files of the data directory: only regular files, within a size limit, never
// blocking on a FIFO, and a read error told apart from a missing file.
#include "engine/file_utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::FileUtils;
using Status = engine::FileUtils::ReadStatus;

namespace {

class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The array must be writable, since mkdtemp replaces the X characters in place with the
        // name it picked.
        char pattern[] = "/tmp/ronda-read-XXXXXX";
        dir = mkdtemp(pattern);
    }
    // remove_all deletes symbolic links without following them, so the link to /dev/zero goes and
    // the device stays.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FileReadTest, OnlyRegularFilesWithinTheLimitAreRead) {
    std::ofstream(dir / "small") << "12345";
    std::ofstream(dir / "large") << std::string(100, 'x');
    // A link to a device that never ends. It must be judged by its target, and refused before any
    // attempt to read it whole.
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_directory(dir / "directory");
    struct Case {
        const char* name;
        Status expected;
    };
    const Case cases[] = {
        {"small", Status::ok},          {"large", Status::tooLarge}, {"zero", Status::notRegular},
        {"directory", Status::notRegular}, {"missing", Status::missing},
    };
    for (const Case& c : cases) {
        // The filler shows whether a failed read leaves the caller's string alone. With the limit
        // of 50, the 5 bytes of "small" replace it and the 100 bytes of "large" do not.
        std::string bytes = "untouched", error;
        EXPECT_EQ(FileUtils::readFileStatus((dir / c.name).string(), bytes, 50, &error), c.expected) << c.name;
        EXPECT_EQ(bytes, c.expected == Status::ok ? "12345" : "untouched") << c.name;
        EXPECT_EQ(error.empty(), c.expected == Status::ok) << c.name << ": " << error;
    }
}

TEST_F(FileReadTest, AFifoIsRefusedWithoutWaitingForAWriter) {
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Runs on its own thread, because an ordinary open of a FIFO for reading waits until a writer
    // comes and would hang the test.
    auto read = std::async(std::launch::async, [&] {
        std::string bytes;
        return FileUtils::readFileStatus(fifo.string(), bytes);
    });
    if (read.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        // A blocking open: give it a writer so that the test ends, and fail.
        const int writer = ::open(fifo.c_str(), O_RDWR);
        ::close(writer);
        ADD_FAILURE() << "reading a FIFO blocked";
    }
    EXPECT_EQ(read.get(), Status::notRegular);
}

TEST_F(FileReadTest, NoFileDescriptorLeftIsAReadErrorNotAMissingFile) {
    std::ofstream(dir / "store") << "values";
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Use up every descriptor under a small limit, then try to read.
    rlimit low = saved;
    // Only the soft limit is lowered. An unprivileged process can raise that again up to the hard
    // limit, so the saved value can be restored.
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0 && held.size() < 64;) held.push_back(fd);
    std::string bytes, error;
    const Status status = FileUtils::readFileStatus((dir / "store").string(), bytes, FileUtils::kMaxReadBytes, &error);
    // The descriptors and the limit are given back before any check, so a failing check cannot
    // leave the rest of the process without them.
    for (int fd : held) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(status, Status::failed) << error;
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
