// A whole sign-in, as the program runs it: the first-run offer at the first menu, a fake
// desktop account (a passwd entry and a picture in a temporary home) signing in, its name and
// picture reaching the menu, the settings and the local seat at a table, the reward paid once,
// and a sign-out in between.
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "game/modes/launched_game.h"
#include "host/lifecycle.h"
#include "host/sign_in.h"
#include "base/ZMPlayerBean.h"

#include <SDL2/SDL_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The same constant goes into the configuration document and into the expected balance, so the two
// cannot drift apart.
constexpr std::int64_t kReward = 200;

// Everything the fake machine consists of lives under one temporary root: the configuration
// document, the passwd file, the home with its picture and, for the restart test, the data
// directory. Removing the root clears it all.
class SignInFlow : public modes_test::LaunchedGame {
protected:
    void SetUp() override {
        LaunchedGame::SetUp();
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/ronda-sign-in-flow-XXXXXX";
        root = mkdtemp(pattern);
        const fs::path config = root / "remote-config.json";
        // The stream is a temporary: it is flushed and closed at the end of the statement, before
        // the options below name the file. The text written is {"FACEBOOK_CONNECT": true,
        // "COINS_SIGN_IN_REWARD": 200}.
        std::ofstream(config) << R"({"FACEBOOK_CONNECT": true, "COINS_SIGN_IN_REWARD": )" << kReward << "}";
        FirebaseHelper::setServiceOptions({.document = config, .storageDirectory = {}, .activateDocumentAtStart = true});
        fs::create_directories(root / "home");
        // A passwd line has seven fields divided by colons. The fifth holds the full name up to
        // its first comma, so "Amina El Idrissi,,," must come out as "Amina El Idrissi", and the
        // sixth is the home directory, here the temporary one that holds the picture.
        std::ofstream(root / "passwd") << "root:x:0:0:root:/root:/bin/bash\n"
                                       << "amina:x:1001:1001:Amina El Idrissi,,,:" << (root / "home").string()
                                       << ":/bin/bash\n";
        // A wide picture: the avatar gets its centred square.
        engine::SurfacePtr face(SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_FillRect(face.get(), nullptr, SDL_MapRGBA(face->format, 10, 120, 200, 255));
        ASSERT_EQ(IMG_SavePNG(face.get(), (root / "home" / ".face").c_str()), 0);
        useList({computerEntry(2, 0, 5)});
        // The fake sources go in before the host starts and, in TearDown, come out after it has
        // shut down, so they are not exchanged while a sign-in may be using them.
        useFakeAccount();
        host::startHost();
    }
    void TearDown() override {
        // The order matters: the host stops first, then the sources and options that name files
        // under root are dropped, and then the files themselves go.
        host::shutdownHost();
        host::setSignInSources({});
        FirebaseHelper::setServiceOptions({});
        fs::remove_all(root);
        LaunchedGame::TearDown();
    }

    // The fake account in place of the process's own; the launch adds the game's reward.
    void useFakeAccount() {
        host::SignInSources sources;
        // The path is captured by value because the function is called long after this method has
        // returned. It opens the file anew at each call, and the user id 1001 selects the second
        // line, not root's.
        sources.account = [passwd = root / "passwd"] {
            std::ifstream in(passwd);
            return host::findPasswdAccount(in, 1001);
        };
        // Neither this directory nor the machine-id file is created, so the picture has to come
        // from the home directory.
        sources.accountsServiceIcons = root / "icons";
        sources.machineIdFile = root / "machine-id";
        host::setSignInSources(std::move(sources));
    }

    // The half second of virtual time lets the panel reach its place before the button's centre is
    // worked out. A missing button fails with its tag and leaves this helper, but the calling test
    // goes on.
    void tapPanelButton(ZMSceneMenu& menu, int tag) {
        harness->advance(0.5);
        engine::Node* button = menu.getPopupPanel()->getChildByTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        tapOn(*button);
    }
    void tapSignInItem(ZMSceneMenu& menu) {
        engine::Node* item = menu.getBottomMenu()->getChildByTag(ZMSceneMenu::kFacebookItemTag);
        ASSERT_NE(item, nullptr);
        tapOn(*item);
    }
    // The reward comes back from the host thread through the main-thread queue.
    void runUntilBalance(std::int64_t expected) {
        // Each round moves virtual time by a frame, which lets the main-thread queue run, and
        // sleeps a real millisecond, which the host thread needs. The limit of 2000 rounds is
        // about 33 virtual seconds and at least 2 real ones. Running out is not reported here, so
        // callers check the balance themselves.
        for (int i = 0; i < 2000 && balance() != expected; ++i) {
            harness->advance(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Looked up at each call, so a comparison is made with the texture cached at that moment; null
    // means that no picture is cached.
    static engine::Texture* picture() { return engine::TextureCache::getInstance()->getTextureForKey("FPRFLPC"); }
    static engine::Texture* anonymous() {
        // The comparisons are by pointer and rely on the cache handing back the same texture for
        // the same path.
        return engine::TextureCache::getInstance()->addImage("img/av/avatar-anonym.png");
    }
    // The content size leaves the node's own scale out: a picture 200 wide at a scale of 0.2 is
    // shown 40 wide.
    static float shownWidth(const engine::Node& node) { return node.getContentSize().width * node.getScaleX(); }

    fs::path root;
    // Bound once, when the fixture is made; the restart test goes on using it after replacing the
    // harness.
    ZMShared& shared = *ZMShared::getInstance();
};

TEST_F(SignInFlow, TheAccountsNameAndPictureReachTheMenuTheSettingsAndTheTable) {
    ZMSceneMenu* menu = launch(3);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->getPopupPanel()->isVisible()) << "the first-run offer";
    // The button tagged 20001 signs in; 30002, used further down, is the one that signs out.
    ASSERT_NE(menu->getPopupPanel()->getChildByTag(20001), nullptr);
    // The name and the balance are noted before the first tap, as the sign-out and both reward
    // checks are measured against them.
    const std::string anonymousName = shared.myPlayerName;
    const std::int64_t before = balance();

    tapPanelButton(*menu, 20001);
    runUntilBalance(before + kReward);
    EXPECT_EQ(balance(), before + kReward);
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(shared.myPlayerName, "Amina El Idrissi");
    // The file is 300 by 200, so a picture passed on uncut would fail here.
    EXPECT_EQ(picture()->getContentSize().width, picture()->getContentSize().height) << "never stretched";
    engine::Node* avatar = menu->getContentLayer()->getChildByTag(ZMSceneMenu::kAvatarTag);
    // Shows that the shared pointer is the node on this menu's layer, which lets the checks below
    // go through it.
    ASSERT_EQ(avatar, shared.menuAvatar);
    EXPECT_EQ(shared.menuAvatar->getTexture(), picture());
    EXPECT_FLOAT_EQ(shownWidth(*shared.menuAvatar), shared.avatarWidth);
    // The local seat, made at start-up, shows it at once.
    ASSERT_NE(shared.myPlayer, nullptr);
    // This seat existed before the sign-in, so the picture and name must have been put into it
    // afterwards.
    EXPECT_EQ(shared.myPlayer->getProfilePic()->getTexture(), picture());
    EXPECT_EQ(shared.myPlayer->getPname(), "Amina El Idrissi");

    tapOn(*menu->getContentLayer()->getChildByTag(ZMSceneMenu::kSettingsButtonTag));
    harness->advance(0.5);
    engine::Sprite* settings = menu->getSettingsPanel();
    auto* settingsAvatar = dynamic_cast<engine::Sprite*>(settings->getChildByTag(ZMSceneMenu::kAvatarTag));
    ASSERT_NE(settingsAvatar, nullptr);
    EXPECT_EQ(settingsAvatar->getTexture(), picture());
    bool nameShown = false;
    // The label is found by its text among the panel's direct children, so the check does not
    // depend on its tag or position.
    for (engine::Node* child : settings->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) nameShown |= label->getString() == "Amina El Idrissi";
    EXPECT_TRUE(nameShown);
    tapOn(*settings->getChildByTag(5010));
    harness->advance(0.5);

    // Signing out gives the anonymous player back everywhere; signing in again pays nothing.
    tapSignInItem(*menu);
    tapPanelButton(*menu, 30002);
    // Nothing is waited for: signing out takes effect within the tap, while the result of signing
    // in comes from the host thread.
    EXPECT_EQ(shared.myPlayerName, anonymousName);
    EXPECT_EQ(shared.menuAvatar->getTexture(), anonymous());
    EXPECT_EQ(shared.myPlayer->getProfilePic()->getTexture(), anonymous());
    EXPECT_EQ(shared.myPlayer->getPname(), anonymousName);
    tapSignInItem(*menu);
    tapPanelButton(*menu, 20001);
    // Waiting for the balance would end at once, since it already has the expected value. A
    // hundred fixed rounds give a second payment the time to show up if there were one.
    for (int i = 0; i < 100; ++i) {
        harness->advance(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(balance(), before + kReward) << "the reward is paid once";
    // The picture is back, so the second sign-in did go through and the unchanged balance is not
    // the result of nothing having happened.
    EXPECT_EQ(shared.menuAvatar->getTexture(), picture());

    RondaCPUScene* table = chooseSelectedEntry(*menu);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(shared.myPlayer, nullptr);
    // Fetched again once the table is open, instead of reusing a pointer taken in the menu.
    engine::Sprite* seatPicture = shared.myPlayer->getProfilePic();
    EXPECT_EQ(seatPicture->getTexture(), picture());
    // The picture takes nine tenths of the seat's frame: a frame 100 wide would show it 90 wide.
    EXPECT_FLOAT_EQ(shownWidth(*seatPicture), shared.myPlayer->getAvatar()->getContentSize().width * 0.9f);
    EXPECT_EQ(shared.myPlayer->getPname(), "Amina El Idrissi");
}

TEST_F(SignInFlow, TheOfferAndTheRewardComeOnceAcrossARestart) {
    // Both launches keep their preferences in the same data directory, as the program does.
    const engine::Harness::Options kept{.writableDirectory = (root / "data").string()};
    fs::create_directories(kept.writableDirectory);
    // The old harness is destroyed before the new one is built. Assigning straight away would
    // construct the second while the first still existed.
    harness.reset();
    harness = std::make_unique<engine::Harness>(kept);
    engine::FileUtils::getInstance()->setPackagePath(RONDA_BINARY_DIR "/package");
    ZMSceneMenu* menu = launch(5);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->getPopupPanel()->isVisible());
    const std::int64_t before = balance();
    tapPanelButton(*menu, 20001);
    runUntilBalance(before + kReward);
    ASSERT_EQ(balance(), before + kReward);

    // The harness ends here but the data directory stays, so what the next launch knows of the
    // first one's preferences comes from disk.
    harness.reset();
    harness = std::make_unique<engine::Harness>(kept);
    engine::FileUtils::getInstance()->setPackagePath(RONDA_BINARY_DIR "/package");
    menu = launch(6);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->getPopupPanel()->isVisible()) << "the offer was made at the first launch";
    tapSignInItem(*menu);
    ASSERT_NE(menu->getPopupPanel()->getChildByTag(30002), nullptr) << "still signed in: the sign-out offer";
    // A sign-in kept from the first launch has no occasion to pay again, so it is ended and made
    // anew: the record of the payment has to outlast both the restart and the sign-out.
    tapPanelButton(*menu, 30002);
    tapSignInItem(*menu);
    tapPanelButton(*menu, 20001);
    for (int i = 0; i < 100; ++i) {
        harness->advance(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(balance(), before + kReward);
    // Signing out took this name away, so finding it again shows that the new sign-in was
    // completed before the balance was judged.
    EXPECT_EQ(shared.myPlayerName, "Amina El Idrissi");
}

}  // namespace
