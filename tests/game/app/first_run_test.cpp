#include "app/ZMBaseCatalogues.h"
#include "app/ZMBaseSQ.h"
#include "app/ZMShared.h"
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

namespace {

namespace fs = std::filesystem;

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
        static bool instanceMade = false;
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
    const std::map<std::string, std::string> sets = ZMBaseRes480::getInstance()->getResMap();
    ASSERT_EQ(sets.size(), 77u);
    launch();
    EXPECT_TRUE(ZMBaseSQ::dataSynched);
    EXPECT_EQ(storedVersion(), 11);
    EXPECT_TRUE(fs::is_regular_file(resources / "res480" / "dot.png"));
    EXPECT_EQ(ZMBaseSQ::markerPath(), (resources / "res480" / "dot.png").string());
    EXPECT_TRUE(ZMBaseRes480::getInstance()->getResMap().empty()) << "the used catalogue is released";

    for (const auto& [path, key] : sets) {
        ASSERT_TRUE(fs::is_regular_file(resources / "res480" / path)) << path;
        EXPECT_EQ(readAll(resources / "res480" / path), readAll(fs::path(RONDA_BINARY_DIR "/package") / key)) << path;
    }
    for (const auto* catalogue : {&ZMBaseResSnds::getInstance()->getResMap(), &ZMBaseResFont::getInstance()->getResMap(),
                                  &ZMBaseResMsc::getInstance()->getResMap(), &ZMBaseResCmn::getInstance()->getResMap()}) {
        ASSERT_FALSE(catalogue->empty());
        for (const auto& [path, key] : *catalogue) EXPECT_TRUE(fs::is_regular_file(resources / path)) << path;
    }
}

TEST_F(FirstRun, ALaterLaunchTouchesNothing) {
    launch();
    // Every file is made to hold its own path, and a stray file is added: a removal, any copy
    // of a catalogue file or a new marker would show.
    std::ofstream(resources / "stray.txt") << "kept";
    std::map<fs::path, std::string> before;
    for (const auto& file : fs::recursive_directory_iterator(resources)) {
        if (!file.is_regular_file()) continue;
        std::ofstream(file.path(), std::ios::trunc) << file.path().string();
        before[file.path()] = file.path().string();
    }
    ASSERT_GT(before.size(), 77u);
    launch();
    std::map<fs::path, std::string> after;
    for (const auto& file : fs::recursive_directory_iterator(resources))
        if (file.is_regular_file()) after[file.path()] = readAll(file.path());
    EXPECT_EQ(after, before);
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
