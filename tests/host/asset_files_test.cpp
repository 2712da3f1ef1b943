/*
 * Checks that packaged assets and Base64 data are written under the Resources directory and
 * nowhere else, that a copy can be compared with its source, and that removal stays inside
 * Resources. The fixture builds a temporary root with a package, a writable directory and a file
 * that must survive, and points the engine's file utilities at it. The tests then call the host
 * functions and look at the disk directly, often listing a whole tree so that a stray file shows.
 * The file utilities are shared by the program, so their paths are reset after each test. One test
 * uses two threads to show that preparations exclude each other.
 */
#include "host/asset_files.h"
#include "host/preparation_lock.h"
#include "host/resource_paths.h"

#include "engine/base64.h"
#include "engine/file_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Creates missing parent directories and replaces the whole content of an existing file. The
// stream closes at the end of the statement, so the bytes can be read back at once.
void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file also gives an empty string, so the tests compare with text that is not empty.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every regular file under `directory`, relative to it, so a stray write anywhere shows up.
std::vector<std::string> filesUnder(const fs::path& directory) {
    std::vector<std::string> files;
    // Linked directories are not entered by default, so a tree that contains a link to its own
    // root still comes to an end.
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), directory).string());
    }
    // Directory order is unspecified; sorting lets the tests compare with a fixed list in
    // alphabetical order.
    std::sort(files.begin(), files.end());
    return files;
}

// A writable directory and a package of two assets inside one temporary root, with a file
// beside them that nothing may touch.
class AssetFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ronda-host-XXXXXX";
        root = mkdtemp(tmpl);
        writable = root / "writable";
        resources = writable / "Resources";
        // Resources itself is left out, so the first copy of a test has to create it.
        fs::create_directories(writable);
        // Packaged files are named by a key of ten small letters; the refusal cases below vary
        // that form.
        writeFile(root / "package" / "abcdefghij", "card sheet");
        writeFile(root / "package" / "klmnopqrst", "tune");
        writeFile(root / "outside.txt", "keep");
        files->setWritablePath(writable.string());
        previousPackage = files->getPackagePath();
        files->setPackagePath((root / "package").string());
    }
    void TearDown() override {
        files->setWritablePath("");
        files->setPackagePath(previousPackage);
        fs::remove_all(root);
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    fs::path root, writable, resources;
    std::string previousPackage;
};

TEST_F(AssetFilesTest, ResolutionFilesGoUnderTheirSetAndOthersUnderResources) {
    // The category decides whether the set becomes part of the path: "resolution" gives
    // res480/baraja/bastos1.png, while the next two pass the same set and land directly under
    // Resources.
    EXPECT_TRUE(host::saveToFileRaw("baraja/bastos1.png", "abcdefghij", "res480", "resolution"));
    EXPECT_TRUE(host::saveToFileRaw("msc/1.mp3", "klmnopqrst", "res480", "msc"));
    EXPECT_TRUE(host::saveToFileRaw("fonts/Marker Felt.ttf", "klmnopqrst", "res480", "font"));

    EXPECT_EQ(filesUnder(resources),
              (std::vector<std::string>{"fonts/Marker Felt.ttf", "msc/1.mp3", "res480/baraja/bastos1.png"}));
    EXPECT_EQ(readFile(resources / "res480/baraja/bastos1.png"), "card sheet");
    EXPECT_EQ(readFile(resources / "msc/1.mp3"), "tune");
}

TEST_F(AssetFilesTest, ACopyReplacesAnOlderFileWhole) {
    // Longer than the four bytes of "tune", so writing over it without cutting it off would leave
    // a tail behind.
    writeFile(resources / "res1024/img/fb.png", "an older and longer image");
    ASSERT_TRUE(host::saveToFileRaw("img/fb.png", "klmnopqrst", "res1024", "resolution"));
    EXPECT_EQ(readFile(resources / "res1024/img/fb.png"), "tune");
    EXPECT_EQ(filesUnder(resources), std::vector<std::string>{"res1024/img/fb.png"});  // no temporary left
}

TEST_F(AssetFilesTest, RefusedNamesWriteNothing) {
    struct Case {
        const char* what;
        std::string path, key, set;
    };
    // The string with a NUL is built with its length of 7, as it would otherwise end at "img/a"
    // and be an ordinary name. "../outside" has ten characters like a real key, so its length
    // cannot be what refuses it, and "zzzzzzzzzz" is well formed but names no packaged file.
    const Case cases[] = {
        {"parent escape", "../x", "abcdefghij", "res480"},
        {"absolute path", "/etc/passwd", "abcdefghij", "res480"},
        {"escape in the middle", "a/../../b", "abcdefghij", "res480"},
        {"dot component", "img/./fb.png", "abcdefghij", "res480"},
        {"empty component", "img//fb.png", "abcdefghij", "res480"},
        {"empty name", "", "abcdefghij", "res480"},
        {"NUL in the name", std::string("img/a\0b", 7), "abcdefghij", "res480"},
        {"key too short", "img/fb.png", "abcdefghi", "res480"},
        {"key with capitals", "img/fb.png", "Abcdefghij", "res480"},
        {"key as a path", "img/fb.png", "../outside", "res480"},
        {"missing key", "img/fb.png", "zzzzzzzzzz", "res480"},
        {"set as a parent", "img/fb.png", "abcdefghij", ".."},
        {"set with a slash", "img/fb.png", "abcdefghij", "res480/../.."},
        {"absolute set", "img/fb.png", "abcdefghij", "/tmp"},
        {"empty set", "img/fb.png", "abcdefghij", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(host::saveToFileRaw(c.path, c.key, c.set, "resolution"));
        // With "cmn" the set is no part of the target path, yet a bad set is refused all the same.
        EXPECT_FALSE(host::saveToFileRaw(c.path, c.key, c.set, "cmn"));
    }
    // Lists the whole root and not just Resources, so a file that escaped into a parent directory
    // would show up as well.
    EXPECT_EQ(filesUnder(root), (std::vector<std::string>{"outside.txt", "package/abcdefghij", "package/klmnopqrst"}));
    EXPECT_EQ(readFile(root / "outside.txt"), "keep");
}

TEST_F(AssetFilesTest, ALinkPlantedInResourcesCannotLeadAWriteOutside) {
    fs::create_directories(resources);
    // The name "img/outside.txt" has nothing wrong in it; followed through the link, it would
    // overwrite the file beside the writable directory.
    fs::create_directory_symlink(root, resources / "img");
    EXPECT_FALSE(host::saveToFileRaw("img/outside.txt", "abcdefghij", "res480", "cmn"));
    EXPECT_EQ(readFile(root / "outside.txt"), "keep");
}

TEST_F(AssetFilesTest, NothingIsWrittenThroughALinkedResourcesOrSetDirectory) {
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    struct Case {
        const char* what;
        fs::path link;
        const char* category;
    };
    const Case cases[] = {
        {"Resources itself", resources, "cmn"},
        {"the resource-set directory", resources / "res480", "resolution"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(resources);
        // Makes what lies above the link: the writable directory in the first case, Resources in
        // the second.
        fs::create_directories(c.link.parent_path());
        fs::create_directory_symlink(elsewhere, c.link);
        EXPECT_FALSE(host::saveToFileRaw("img/card.png", "abcdefghij", "res480", c.category));
        // Copies and decoded data come in through different functions, so both are tried against
        // the link.
        EXPECT_FALSE(host::saveToFile("dot.png", engine::base64Encode("m"), "res480", c.category));
        EXPECT_TRUE(fs::is_empty(elsewhere));
        // Removes the link itself and leaves the directory it points to.
        fs::remove(c.link);
    }
}

TEST_F(AssetFilesTest, ACopyIsCheckedAgainstThePackageBySizeAndBytes) {
    ASSERT_TRUE(host::saveToFileRaw("img/card.png", "abcdefghij", "res480", "cmn"));
    EXPECT_TRUE(host::copyMatchesPackage("img/card.png", "abcdefghij", "res480", "cmn"));
    const fs::path copy = resources / "img/card.png";
    // Too short, the right length with one wrong byte, and too long with the right beginning. The
    // second has ten bytes like "card sheet", so a comparison of sizes alone would accept it.
    for (const char* damaged : {"card", "card shee!", "card sheet and more"}) {
        writeFile(copy, damaged);
        EXPECT_FALSE(host::copyMatchesPackage("img/card.png", "abcdefghij", "res480", "cmn")) << damaged;
    }
    fs::remove(copy);
    // A missing copy counts as one that does not match.
    EXPECT_FALSE(host::copyMatchesPackage("img/card.png", "abcdefghij", "res480", "cmn"));
}

TEST_F(AssetFilesTest, APreparationWaitsForTheOneUnderWay) {
    std::atomic<bool> firstDone{false};
    // Tells the main thread that the lock is taken. Without it the second preparation could get
    // there first and find firstDone still false.
    std::promise<void> firstHolds;
    std::thread first([&] {
        host::PreparationLock lock;
        EXPECT_TRUE(lock.held());
        firstHolds.set_value();
        // Holds the lock long enough for the main thread to reach its own attempt and have to
        // wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Set while the lock is still held, since the destructor releases it at the end of the
        // lambda. Whoever gets the lock next must therefore see true.
        firstDone = true;
    });
    firstHolds.get_future().wait();
    {
        host::PreparationLock second;
        EXPECT_TRUE(second.held());
        EXPECT_TRUE(firstDone) << "the second preparation ran while the first held the lock";
    }
    first.join();
}

TEST_F(AssetFilesTest, Base64DataIsDecodedAndWrittenLikeACopy) {
    const std::string marker = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    ASSERT_TRUE(host::saveToFile("dot.png", engine::base64Encode(marker), "res2048", "resolution"));
    EXPECT_EQ(readFile(resources / "res2048/dot.png"), marker);

    // The space and the exclamation mark are not in the Base64 alphabet. The call is refused, and
    // the listing below shows that it leaves no file behind.
    EXPECT_FALSE(host::saveToFile("bad.png", "not base64!", "res2048", "resolution"));
    EXPECT_FALSE(host::saveToFile("../dot.png", engine::base64Encode(marker), "res2048", "resolution"));
    EXPECT_EQ(filesUnder(resources), std::vector<std::string>{"res2048/dot.png"});
}

TEST_F(AssetFilesTest, RemovesOnlyTheResourcesDirectoryOrWhatIsInsideIt) {
    auto fill = [&] {
        writeFile(resources / "res480/dot.png", "m");
        writeFile(resources / "msc/1.mp3", "t");
    };
    fill();
    writeFile(writable / "UserDefault.store", "prefs");
    // The link leads to the root, which holds the writable directory itself, so a removal that
    // followed it would take everything along.
    fs::create_directory_symlink(root, resources / "link");

    struct Case {
        const char* what;
        fs::path path;
    };
    // The fourth path begins with Resources as text but resolves to the root, so comparing the
    // beginning of the string would not be enough to refuse it. The link is refused for the same
    // reason: it lies inside, but where it leads does not.
    const Case refused[] = {
        {"the writable directory", writable},
        {"a sibling of Resources", writable / "UserDefault.store"},
        {"outside everything", root},
        {"a way out through ..", resources / ".." / ".."},
        {"a link inside Resources to outside", resources / "link"},
        {"a relative path", "Resources"},
        {"empty", ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(host::removeDirectory(c.path.string(), false));
    }
    // Checked before the removals that are allowed, so any loss seen here comes from one of the
    // refused calls.
    EXPECT_EQ(readFile(writable / "UserDefault.store"), "prefs");
    EXPECT_EQ(readFile(root / "outside.txt"), "keep");

    EXPECT_TRUE(host::removeDirectory((resources / "res480").string(), false));
    EXPECT_FALSE(fs::exists(resources / "res480"));
    // Removing one set leaves its neighbours in Resources alone.
    EXPECT_TRUE(fs::exists(resources / "msc/1.mp3"));

    // The whole directory goes, and a link in it goes as a link: what it points to stays.
    EXPECT_TRUE(host::removeDirectory(host::resourcesDirectory().string(), false));
    EXPECT_FALSE(fs::exists(resources));
    EXPECT_EQ(readFile(root / "outside.txt"), "keep");
    EXPECT_EQ(readFile(writable / "UserDefault.store"), "prefs");
}

}  // namespace
