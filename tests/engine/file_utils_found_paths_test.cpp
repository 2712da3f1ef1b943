// Found names are remembered: every change that can move a file's place still shows at the
// next lookup, and a name not found is found once its file appears.

#include "engine/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Search paths: the writable "Resources" directory, then "b"; then the package. Public: the
// cases' changes are handed the fixture.
class FoundPathsTest : public ::testing::Test {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/ronda-found-XXXXXX";
        root = mkdtemp(tmpl);
        resources = root / "writable/Resources";
        fs::create_directories(resources);
        fu->setWritablePath((root / "writable").string());
        fu->setPackagePath((root / "pkg").string());
        fu->setSearchPaths({resources.string(), (root / "b").string()});
    }
    void TearDown() override {
        fu->setWritablePath("");
        fu->setPackagePath("");
        fu->setSearchPaths({});
        fs::remove_all(root);
    }
    // A fresh tree with "x.png" in "b" and the package, "p.png" in two packages and "r.png" in
    // "Resources" and "b".
    void plantTree() {
        TearDown();
        SetUp();
        writeFile(root / "b/x.png", "b");
        writeFile(root / "pkg/x.png", "pkg");
        writeFile(root / "pkg/p.png", "pkg");
        writeFile(root / "pkg2/p.png", "pkg2");
        writeFile(resources / "r.png", "resources");
        writeFile(root / "b/r.png", "b");
    }
    FileUtils* fu = FileUtils::getInstance();
    fs::path root, resources;
};

TEST_F(FoundPathsTest, EachChangeOfPlaceShowsAtTheNextLookup) {
    struct Case {
        const char* name;
        const char* firstFound;  // relative to the temporary root
        std::function<void(FoundPathsTest&)> change;
        const char* foundAfter;  // relative to the temporary root; empty: not found
    };
    const Case cases[] = {
        {"WrittenHigherAndAnnounced", "b/x.png",
         [](FoundPathsTest& t) {
             writeFile(t.resources / "x.png", "new");
             t.fu->forgetFoundPaths();
         },
         "writable/Resources/x.png"},
        {"SearchPathsReplaced", "b/x.png", [](FoundPathsTest& t) { t.fu->setSearchPaths({}); }, "pkg/x.png"},
        {"PackageMoved", "pkg/p.png",
         [](FoundPathsTest& t) { t.fu->setPackagePath((t.root / "pkg2").string()); }, "pkg2/p.png"},
        {"DirectoryRemoved", "writable/Resources/r.png",
         [](FoundPathsTest& t) { ASSERT_TRUE(t.fu->removeDirectory(t.resources.string())); }, "b/r.png"},
        {"FileDeleted", "b/x.png", [](FoundPathsTest& t) { fs::remove(t.root / "b/x.png"); }, "pkg/x.png"},
        {"LastCopyDeleted", "pkg/p.png", [](FoundPathsTest& t) { fs::remove(t.root / "pkg/p.png"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plantTree();
        const std::string name = fs::path(c.firstFound).filename().string();
        ASSERT_EQ(fu->fullPathForFilename(name), (root / c.firstFound).string());
        ASSERT_EQ(fu->fullPathForFilename(name), (root / c.firstFound).string()) << "asked again";
        c.change(*this);
        const std::string expected = *c.foundAfter ? (root / c.foundAfter).string() : std::string();
        EXPECT_EQ(fu->fullPathForFilename(name), expected);
    }
}

TEST_F(FoundPathsTest, ANameNotFoundIsFoundOnceItsFileAppears) {
    EXPECT_EQ(fu->fullPathForFilename("img/later.png"), "");
    writeFile(resources / "img/later.png", "copied");
    EXPECT_EQ(fu->fullPathForFilename("img/later.png"), (resources / "img/later.png").string());
    EXPECT_TRUE(fu->isFileExist("img/later.png"));
}

}  // namespace
