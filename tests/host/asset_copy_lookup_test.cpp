// An asset the host copies or writes is what the engine finds next, even where the engine had
// already found that name further down its search paths.

#include "host/asset_files.h"

#include "engine/base64.h"
#include "engine/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The game's search paths: "Resources", then its "res480" set; the package last.
class AssetCopyLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ronda-copy-XXXXXX";
        root = mkdtemp(tmpl);
        resources = root / "writable/Resources";
        fs::create_directories(resources / "res480");
        fs::create_directories(root / "package");
        std::ofstream(root / "package/abcdefghij", std::ios::binary) << "packaged";
        // Lies in the second search path, so a lookup of "fb.png" reaches it only while Resources
        // itself has no file of that name.
        std::ofstream(resources / "res480/fb.png", std::ios::binary) << "older";
        files->setWritablePath((root / "writable").string());
        // The file utilities are shared by the whole test program, so the package path is noted
        // before it is replaced and put back in TearDown.
        previousPackage = files->getPackagePath();
        files->setPackagePath((root / "package").string());
        files->setSearchPaths({resources.string(), (resources / "res480").string()});
    }
    void TearDown() override {
        files->setWritablePath("");
        files->setPackagePath(previousPackage);
        files->setSearchPaths({});
        fs::remove_all(root);
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    fs::path root, resources;
    std::string previousPackage;
};

TEST_F(AssetCopyLookupTest, ACopiedOrWrittenAssetHidesTheOneFoundBefore) {
    const std::string older = (resources / "res480/fb.png").string();
    const std::string copied = (resources / "fb.png").string();
    // This lookup comes first on purpose: it gives the engine an answer that it could remember and
    // that the copy must then make obsolete.
    ASSERT_EQ(files->fullPathForFilename("fb.png"), older);

    // The category is not "resolution", so the file goes straight into Resources, ahead of the
    // set's directory in the search order.
    ASSERT_TRUE(host::saveToFileRaw("fb.png", "abcdefghij", "res480", "img"));
    EXPECT_EQ(files->fullPathForFilename("fb.png"), copied);

    ASSERT_EQ(files->fullPathForFilename("res480/fb.png"), older);
    fs::remove(copied);
    // With the copy gone the older file is found again, which puts the same starting point in
    // place for the Base64 write.
    ASSERT_EQ(files->fullPathForFilename("fb.png"), older);
    ASSERT_TRUE(host::saveToFile("fb.png", engine::base64Encode("written"), "res480", "img"));
    EXPECT_EQ(files->fullPathForFilename("fb.png"), copied);
    EXPECT_EQ(files->getStringFromFile("fb.png"), "written");
}

}  // namespace
