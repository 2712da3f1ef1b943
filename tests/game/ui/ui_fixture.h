#pragma once
// Runs the game's screens headless, on virtual time, over the packaged assets of the "res480"
// set laid out under their names as the first-run copy would, with the remote configuration's
// registered defaults in force.

#include "base/FirebaseHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "host/call_record.h"
#include "host/coins.h"
#include "host/settings.h"
#include "ui/ZMButton.h"
#include "ui/ZMSceneMenu.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace ui_test {

namespace fs = std::filesystem;

// The assets of one resource set copied out of the package once per test program, and
// removed when it ends.
struct AssetCopy {
    fs::path root;
    ~AssetCopy() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

inline const fs::path& assetDirectory() {
    static const AssetCopy copy{[] {
        // The generator's manifest, not the catalogue classes: the first-run copy empties the
        // resolution catalogue it has used.
        const fs::path package = fs::path(RONDA_BINARY_DIR) / "package";
        const fs::path root = fs::temp_directory_path() / ("ronda-ui-assets-" + std::to_string(::getpid()));
        std::ifstream in(fs::path(RONDA_BINARY_DIR) / "assets" / "manifest.json", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document manifest;
        manifest.Parse(text.c_str());
        if (manifest.HasParseError() || !manifest.IsArray()) return root;
        for (const auto& asset : manifest.GetArray()) {
            const std::string catalogue = asset["catalogue"].GetString();
            fs::path into;
            if (catalogue == "ZMBaseRes480") {
                into = root / "res480";
            } else if (catalogue == "ZMBaseResCmn" || catalogue == "ZMBaseResFont") {
                into = root;
            } else {
                continue;
            }
            const fs::path target = into / asset["path"].GetString();
            fs::create_directories(target.parent_path());
            fs::copy_file(package / asset["key"].GetString(), target, fs::copy_options::overwrite_existing);
        }
        return root;
    }()};
    return copy.root;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<engine::Harness>();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackagePath((fs::path(RONDA_BINARY_DIR) / "package").string());
        files->setSearchPaths({(assetDirectory() / "res480").string() + "/", assetDirectory().string() + "/"});
        FirebaseHelper::getInstance()->initializeService({});
        FirebaseHelper::getInstance()->ZMFBInitRemoteConfig();
        host::setSettings({.connected = false});
        host::forgetReportedCoins();
        host::clearRecordedHostCalls();
        ZMShared::getInstance()->myAvatarSprite = nullptr;
        // The launches are looked at, not played: the tables need the whole start-up.
        ZMSceneMenu::setLauncher([](const ZMSceneMenu::LaunchRequest&) {});
    }

    void TearDown() override {
        ZMSceneMenu::setListSource({});
        ZMSceneMenu::setAdStateUpdate({});
        ZMSceneMenu::setLauncher({});
        host::setSettings({});
        harness.reset();
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->setPackagePath("");
    }

    // A new menu scene running (in place of any scene before it), entered, with its list
    // settled on the selected entry.
    ZMSceneMenu* runMenu() {
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(ZMSceneMenu::createScene());
        } else {
            director->runWithScene(ZMSceneMenu::createScene());
        }
        harness->advance(1);
        return runningMenu();
    }

    static ZMSceneMenu* runningMenu() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? dynamic_cast<ZMSceneMenu*>(scene->getChildByTag(ZMSceneMenu::kLayerTag)) : nullptr;
    }

    static void storeBalance(std::int64_t coins) { ZMSharedPrefs::storeLong(ZMShared::ON_COINS, coins); }

    // The middle of a node, in world points.
    static engine::Vec2 centreOf(const engine::Node& node) {
        const engine::Size size = node.getContentSize();
        return node.convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    }

    void tapOn(const engine::Node& node) {
        harness->tap(centreOf(node));
        harness->advance(0);
    }

    std::unique_ptr<engine::Harness> harness;
};

}  // namespace ui_test
