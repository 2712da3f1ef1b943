/*
 * Checks how FileUtils finds, reads and removes files, using real files in a fresh temporary
 * directory. The tests share one FileUtils instance, so its writable path, package path and search
 * paths must be reset after use, or they would leak into later tests. Lookups go through the
 * search paths in order and then the package. Removal is confined to the inside of the writable
 * directory, whose default place is taken from the environment.
 */
#include "engine/file_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

void writeFile(const fs::path& path, std::string_view bytes) {
    // Opening a stream does not create missing directories, and without them the write would fail
    // silently.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, since setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value means the variable is to be unset for the life of the object.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    // Empty when the variable was not set, which is different from being set to an empty string.
    // The destructor unsets it in the first case and writes the old text back in the second.
    std::optional<std::string> old_;
};

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ronda-files-XXXXXX";
        root = mkdtemp(tmpl);
        fu->setWritablePath((root / "writable").string());
        fu->setPackagePath((root / "pkg").string());
        fu->setSearchPaths({(root / "a").string(), (root / "b").string()});
    }
    void TearDown() override {
        fu->setWritablePath("");
        fu->setPackagePath("");
        fu->setSearchPaths({});
        fs::remove_all(root);
    }
    FileUtils* fu = FileUtils::getInstance();
    fs::path root;
};

// x.png exists in all three places and y.png in two, so each result shows which place won.
// outside.txt lies beside the searched directories, where a name with ".." could reach it.
TEST_F(FileUtilsTest, LooksThroughSearchPathsInOrderThenThePackage) {
    writeFile(root / "a/x.png", "a");
    writeFile(root / "b/x.png", "b");
    writeFile(root / "pkg/x.png", "pkg");
    writeFile(root / "b/y.png", "b");
    writeFile(root / "pkg/y.png", "pkg");
    writeFile(root / "pkg/locales/en.json", "{}");
    writeFile(root / "outside.txt", "secret");

    struct Case { std::string name; std::string expected; };
    const Case cases[] = {
        {"x.png", (root / "a/x.png").string()},
        {"y.png", (root / "b/y.png").string()},
        {"locales/en.json", (root / "pkg/locales/en.json").string()},
        {"missing.png", ""},
        {"../outside.txt", ""},
        {"locales/../../outside.txt", ""},
        {"locales/../x.png", ""},
        {(root / "outside.txt").string(), (root / "outside.txt").string()},
        {(root / "nowhere.txt").string(), ""},
        {"", ""},
    };
    // Names with ".." find nothing, even "locales/../x.png", which would stay inside the package.
    // An absolute path skips the search and is returned if the file exists.
    for (const auto& c : cases) EXPECT_EQ(fu->fullPathForFilename(c.name), c.expected) << c.name;

    // Replacing the search paths drops the old ones; the package stays last.
    fu->setSearchPaths({(root / "b").string()});
    EXPECT_EQ(fu->fullPathForFilename("x.png"), (root / "b/x.png").string());
    fu->setSearchPaths({});
    EXPECT_EQ(fu->fullPathForFilename("x.png"), (root / "pkg/x.png").string());
}

TEST_F(FileUtilsTest, RelativeSearchPathsHangOffThePackage) {
    writeFile(root / "pkg/Resources/z.png", "z");
    fu->setSearchPaths({"Resources"});
    EXPECT_EQ(fu->fullPathForFilename("z.png"), (root / "pkg/Resources/z.png").string());
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndTellsFilesFromDirectories) {
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 9 + 1 + 8 + 1 = 19 bytes.
    const std::string bytes("line one\n\0line two\xff", 19);
    writeFile(root / "a/data.bin", bytes);
    fs::create_directories(root / "a/folder");

    EXPECT_EQ(fu->getStringFromFile("data.bin"), bytes);
    EXPECT_EQ(fu->getStringFromFile("missing.bin"), "");
    EXPECT_EQ(fu->getStringFromFile("folder"), "");
    EXPECT_TRUE(fu->isFileExist("data.bin"));
    EXPECT_TRUE(fu->isFileExist((root / "a/data.bin").string()));
    EXPECT_FALSE(fu->isFileExist("folder"));
    EXPECT_FALSE(fu->isFileExist("missing.bin"));
}

TEST_F(FileUtilsTest, RemovesOnlyDirectoriesInsideTheWritableDirectory) {
    const std::string writable = fu->getWritablePath();
    writeFile(fs::path(writable) / "Resources/res480/dot.png", "dot");
    writeFile(root / "a/keep.png", "keep");
    // The link sits inside the writable directory but leads out of it. Following it would delete
    // keep.png.
    fs::create_directory_symlink(root / "a", fs::path(writable) / "link");

    EXPECT_FALSE(fu->removeDirectory((root / "a").string()));
    EXPECT_FALSE(fu->removeDirectory(writable));
    // Begins with the writable path but resolves to the "a" directory, so comparing prefixes alone
    // would let it through.
    EXPECT_FALSE(fu->removeDirectory(writable + "Resources/../../a"));
    EXPECT_FALSE(fu->removeDirectory(writable + "link"));
    EXPECT_TRUE(fs::exists(root / "a/keep.png"));

    EXPECT_TRUE(fu->removeDirectory(writable + "Resources"));
    EXPECT_FALSE(fs::exists(fs::path(writable) / "Resources"));
    EXPECT_TRUE(fs::exists(writable));
}

TEST(FileUtilsWritable, FollowsXdgDataHomeAndCreatesTheDirectory) {
    char tmpl[] = "/tmp/ronda-xdg-XXXXXX";
    const fs::path root = mkdtemp(tmpl);
    FileUtils* fu = FileUtils::getInstance();
    // An empty path drops any fixed setting, so the directory is worked out from the environment.
    fu->setWritablePath("");

    const std::string data = (root / "data").string();
    struct Case { const char* xdg; std::string expected; };
    // An absolute XDG_DATA_HOME is used. A relative one is ignored like an unset one, and both
    // fall back to .local/share under HOME.
    const Case cases[] = {
        {data.c_str(), (root / "data/ronda/").string()},
        {"relative/data", (root / "home/.local/share/ronda/").string()},
        {nullptr, (root / "home/.local/share/ronda/").string()},
    };
    ScopedEnv home("HOME", (root / "home").c_str());
    for (const auto& c : cases) {
        // Lives for one round, so each case starts from the variable's original state.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(fu->getWritablePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_TRUE(fs::is_directory(c.expected));
    }

    // A path set by hand takes precedence over the environment and comes back with a slash at its
    // end.
    fu->setWritablePath((root / "flag").string());
    EXPECT_EQ(fu->getWritablePath(), (root / "flag/").string());
    fu->setWritablePath("");
    fs::remove_all(root);
}

}  // namespace
