/*
 * Checks the copying of the packaged resources into the writable directory at launch. launch()
 * refills the res480 catalogue and runs the preparation in ZMBaseSQ, which copies the catalogued
 * files, then leaves a marker file and a stored version number. The tests damage the copied files,
 * the marker, the version or the package between two launches and look at what the second one
 * repairs or leaves alone. The catalogues, package path and stored settings live in singletons, so
 * the order of set-up, launch and tear-down matters.
 */
#include "base/ZMBaseCatalogues.h"
#include "base/ZMBaseSQ.h"
#include "base/ZMShared.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/user_default.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Opened in binary so that the bytes compare exactly. A file that cannot be opened reads as an
// empty string, which is why callers check for existence or for non-empty content as well.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh writable directory, the built asset package, and the small resource set.
class FirstRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setPackagePath(RONDA_BINARY_DIR "/package");
        // Has to name the same set as the catalogue that launch() refills.
        ZMShared::getInstance()->resourceSet = "res480";
        resources = fs::path(harness.writableDirectory()) / "Resources";
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setPackagePath("");
        ZMBaseRes480::getInstance()->initInstance();  // as the other tests expect to find it
    }

    // One launch's preparation: the first in this process through the first getInstance(),
    // the later ones as the next processes would run it.
    void launch() {
        // Static because the singleton outlives each test's fixture: the constructor path can run
        // once per process, whichever test comes first, and every later launch has to call
        // initInstance() itself.
        static bool instanceMade = false;
        // A completed preparation empties this catalogue, so without the refill a second launch
        // would have no res480 files to check or copy.
        ZMBaseRes480::getInstance()->initInstance();
        if (instanceMade) ZMBaseSQ::getInstance()->initInstance();
        else ZMBaseSQ::getInstance();
        instanceMade = true;
    }
    int storedVersion() { return engine::UserDefault::getInstance()->getIntegerForKey("resver", 0); }

    engine::Harness harness;
    fs::path resources;
};

TEST_F(FirstRun, AFreshDataDirectoryGetsEveryCatalogueFileAndTheMarker) {
    ZMBaseRes480::getInstance()->initInstance();
    // Taken as a copy, because launch() empties the map in the singleton and the loop below still
    // needs its entries.
    const std::map<std::string, std::string> sets = ZMBaseRes480::getInstance()->getResMap();
    ASSERT_EQ(sets.size(), 77u);
    launch();
    EXPECT_TRUE(ZMBaseSQ::dataSynched);
    EXPECT_EQ(storedVersion(), 11);
    EXPECT_TRUE(fs::is_regular_file(resources / "res480" / "dot.png"));
    EXPECT_EQ(ZMBaseSQ::markerPath(), (resources / "res480" / "dot.png").string());
    EXPECT_TRUE(ZMBaseRes480::getInstance()->getResMap().empty()) << "the used catalogue is released";

    // The map's key is the destination below res480, and its value is the file's name in the
    // package.
    for (const auto& [path, key] : sets) {
        ASSERT_TRUE(fs::is_regular_file(resources / "res480" / path)) << path;
        EXPECT_EQ(readAll(resources / "res480" / path), readAll(fs::path(RONDA_BINARY_DIR "/package") / key)) << path;
    }
    // These catalogues hold paths relative to Resources itself, not to res480. Unlike the res480
    // one they must still be filled after the launch, or the loop would check nothing.
    for (const auto* catalogue : {&ZMBaseResSnds::getInstance()->getResMap(), &ZMBaseResFont::getInstance()->getResMap(),
                                  &ZMBaseResMsc::getInstance()->getResMap(), &ZMBaseResCmn::getInstance()->getResMap()}) {
        ASSERT_FALSE(catalogue->empty());
        for (const auto& [path, key] : *catalogue) EXPECT_TRUE(fs::is_regular_file(resources / path)) << path;
    }
}

TEST_F(FirstRun, ALaterLaunchTouchesNothing) {
    launch();
    // Each file is identified by its inode and bytes, and a stray file is added: a removal,
    // any copy of a catalogue file (written to a new inode) or a new marker would show.
    std::ofstream(resources / "stray.txt") << "kept";
    const auto snapshot = [&] {
        std::map<fs::path, std::pair<ino_t, std::string>> files;
        for (const auto& file : fs::recursive_directory_iterator(resources)) {
            struct stat info {};
            if (file.is_regular_file() && ::stat(file.path().c_str(), &info) == 0)
                files[file.path()] = {info.st_ino, readAll(file.path())};
        }
        return files;
    };
    const auto before = snapshot();
    // The res480 set alone has 77 entries, so more than that proves the snapshot also covers the
    // shared files and is not trivially equal.
    ASSERT_GT(before.size(), 77u);
    launch();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FirstRun, ALaterLaunchCopiesAgainTheFilesThatNoLongerMatchThePackage) {
    launch();
    const fs::path font = resources / "font" / "DKHobgoblin.otf";
    const fs::path sheet = resources / "res480" / "img" / "k2" / "kelbo2.plist";
    const fs::path card = resources / "res480" / "baraja" / "bastos1.png";
    const std::string fontBytes = readAll(font), sheetBytes = readAll(sheet), cardBytes = readAll(card);
    ASSERT_FALSE(fontBytes.empty());
    fs::resize_file(font, fontBytes.size() / 2);             // cut short
    // Keeping the size makes this a test of the contents, as a check of file length alone would
    // miss it. The temporary stream closes at the end of the statement, so the bytes are on disk
    // before the launch.
    std::ofstream(sheet, std::ios::trunc) << std::string(sheetBytes.size(), 'x');  // same size, other bytes
    fs::remove(card);                                        // lost
    launch();
    EXPECT_EQ(readAll(font), fontBytes);
    EXPECT_EQ(readAll(sheet), sheetBytes);
    EXPECT_EQ(readAll(card), cardBytes);
}

TEST_F(FirstRun, TheMarkerIsWrittenOnlyWhenEveryFileWasCopied) {
    // A package that lacks the font: its copy fails, as it would on a full disk.
    char pattern[] = "/tmp/ronda-package-XXXXXX";
    // mkdtemp() replaces the X characters in place, so the pattern must be a writable array and
    // not a literal.
    const fs::path package = mkdtemp(pattern);
    const std::string fontKey = ZMBaseResFont::getInstance()->getResMap().at("font/DKHobgoblin.otf");
    // Links every packaged file except the font, so exactly one catalogue entry has no source
    // while the others can still be copied.
    for (const auto& file : fs::directory_iterator(RONDA_BINARY_DIR "/package"))
        if (file.path().filename() != fontKey) fs::create_symlink(file.path(), package / file.path().filename());
    engine::FileUtils::getInstance()->setPackagePath(package.string());

    launch();
    EXPECT_TRUE(fs::is_regular_file(resources / "res480" / "baraja" / "bastos1.png"));
    EXPECT_FALSE(fs::exists(resources / "font" / "DKHobgoblin.otf"));
    // This is the marker: its absence tells the next launch that the copy is unfinished, even
    // though the card above did arrive.
    EXPECT_FALSE(fs::exists(resources / "res480" / "dot.png"));

    // The next launch, with the whole package, copies again and finishes.
    engine::FileUtils::getInstance()->setPackagePath(RONDA_BINARY_DIR "/package");
    launch();
    EXPECT_TRUE(fs::is_regular_file(resources / "font" / "DKHobgoblin.otf"));
    EXPECT_TRUE(fs::is_regular_file(resources / "res480" / "dot.png"));
    // Removes the links themselves; remove_all() does not follow them into the built package.
    fs::remove_all(package);
}

TEST_F(FirstRun, AMissingMarkerOrAnOlderVersionStartsOver) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& resources)> damage;
    };
    const Case cases[] = {
        {"marker deleted", [](const fs::path& r) { fs::remove(r / "res480" / "dot.png"); }},
        {"resver 10", [](const fs::path&) { engine::UserDefault::getInstance()->setIntegerForKey("resver", 10); }},
        {"resver 0", [](const fs::path&) { engine::UserDefault::getInstance()->setIntegerForKey("resver", 0); }},
    };
    for (const Case& c : cases) {
        // Brings the directory to a complete state before the damage, so each case starts from
        // version 11 with its marker in place, whatever the case before it did.
        launch();
        std::ofstream(resources / "stray.txt") << "old";
        c.damage(resources);
        launch();
        EXPECT_FALSE(fs::exists(resources / "stray.txt")) << c.name << ": the old directory is removed first";
        EXPECT_TRUE(fs::is_regular_file(resources / "res480" / "dot.png")) << c.name;
        EXPECT_TRUE(fs::is_regular_file(resources / "res480" / "baraja" / "bastos1.png")) << c.name;
        EXPECT_EQ(storedVersion(), 11) << c.name;
    }
}

}  // namespace
