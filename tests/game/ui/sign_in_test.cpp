// The sign-in offers of the menu and the player's profile: the first-run offer made once,
// staying anonymous, keeping or ending a sign-in, and the profile refresh with every kind of
// stored picture, on the main thread whichever thread asks for it.
#include "base/LanguageManager.h"
#include "base/ZMNativeCallbacks.h"
#include "engine/base64.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "host/account_picture.h"
#include "host/display_name.h"
#include "host/sign_in.h"
#include "table/ZMFunctions.h"
#include "ui_fixture.h"

#include <thread>

namespace {

using ui_test::UiTest;
namespace fs = std::filesystem;

// One string serves two places: in the user defaults it names the stored Base64 text, in the
// texture cache the decoded picture. The tests read the first with stored() and the second with
// cachedPicture().
constexpr const char* kPictureKey = "FPRFLPC";

// A Base64 PNG of one colour.
std::string pictureText(int width, int height) {
    engine::SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(image.get(), nullptr, SDL_MapRGBA(image->format, 10, 120, 200, 255));
    return engine::base64Encode(host::encodePng(image.get()));
}

// ZMShared is one instance for the whole test program, so the width and the player that these
// tests change are saved before each test and put back after it.
class SignInTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Has to follow UiTest::SetUp, which initialises the configuration service with empty
        // options and would otherwise undo the switch.
        setFacebookConnect(true);
        savedAvatarWidth = shared.avatarWidth;
        savedPlayer = shared.myPlayer;
        // A round width keeps the expected scales easy to follow: a picture 80 wide is shown at
        // 0.5.
        shared.avatarWidth = 40;
        shared.menuAvatar = nullptr;
        shared.myPlayer = nullptr;
        // A texture left by an earlier test would make cachedPicture() succeed before this test
        // had decoded anything.
        engine::TextureCache::getInstance()->removeTextureForKey(kPictureKey);
    }
    void TearDown() override {
        shared.avatarWidth = savedAvatarWidth;
        shared.myPlayer = savedPlayer;
        // Clears the function that the host-thread test installs, so that it is not called in a
        // later test.
        ZMNativeCallbacks::setFollowUps({});
        fs::remove_all(configDirectory);
        UiTest::TearDown();
    }

    // The remote switch as an activated configuration document sets it.
    void setFacebookConnect(bool on) {
        // May be called again within a test, as the refresh cases do: an existing directory is no
        // error and the document is overwritten. The closing assertion matters, because a document
        // that was not taken would let the cases with the switch off pass or fail for the wrong
        // reason.
        fs::create_directories(configDirectory);
        const fs::path document = configDirectory / "remote-config.json";
        std::ofstream(document) << R"({"FACEBOOK_CONNECT": )" << (on ? "true" : "false") << "}";
        FirebaseHelper::getInstance()->initializeService({.document = document, .storageDirectory = {}, .activateDocumentAtStart = true});
        FirebaseHelper::getInstance()->ZMFBInitRemoteConfig();
        ASSERT_EQ(FirebaseHelper::getInstance()->isFacebookConnect(), on);
    }

    static engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }
    // The dash stands for a key that was never stored, which keeps it apart from stored values
    // such as "false" or "NULL".
    static std::string stored(const char* key) { return store().getStringForKey(key, "-"); }

    // The popup panel when it shows the offer with these buttons, else null.
    static engine::Sprite* offerWith(ZMSceneMenu& menu, std::initializer_list<int> tags) {
        engine::Sprite* panel = menu.getPopupPanel();
        // The panel can be there while hidden, so visibility is tested as well as the tag. Buttons
        // beyond those asked for are not noticed: asking for 20001 and 20002 also succeeds on an
        // offer that has 30003.
        if (!panel->isVisible() || panel->getTag() != 200) return nullptr;
        for (int tag : tags)
            if (!panel->getChildByTag(tag)) return nullptr;
        return panel;
    }
    // Compares with the text the language manager gives for the key, so the tests hold in
    // whichever language is loaded. The whole string must match, and only direct children of the
    // panel are looked at.
    static bool panelShowsText(engine::Sprite& panel, const std::string& key) {
        const std::string text = LanguageManager::getInstance()->getStringForKey(key);
        for (engine::Node* child : panel.getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == text) return true;
        return false;
    }
    // The failed assertion for a missing button ends this helper, not the test that called it.
    void tapPanelButton(ZMSceneMenu& menu, int tag) {
        harness->advance(0.5);  // slid in
        engine::Node* button = menu.getPopupPanel()->getChildByTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        tapOn(*button);
    }
    void tapSignInItem(ZMSceneMenu& menu) {
        engine::Node* item = menu.getBottomMenu()->getChildByTag(ZMSceneMenu::kFacebookItemTag);
        ASSERT_NE(item, nullptr);
        tapOn(*item);
    }
    static engine::Texture* anonymousTexture() {
        return engine::TextureCache::getInstance()->addImage("img/av/avatar-anonym.png");
    }
    // Null as long as no stored picture has been decoded, or once it has been dropped again.
    static engine::Texture* cachedPicture() { return engine::TextureCache::getInstance()->getTextureForKey(kPictureKey); }

    ZMShared& shared = *ZMShared::getInstance();
    float savedAvatarWidth = 0;
    ZMPlayerBean* savedPlayer = nullptr;
    // The process id keeps test programs that run at the same time out of each other's documents.
    fs::path configDirectory = fs::temp_directory_path() / ("ronda-sign-in-config-" + std::to_string(::getpid()));
};

TEST_F(SignInTest, TheFirstRunOfferIsMadeOnceAndTheItemStillOpensIt) {
    ZMSceneMenu* menu = runMenu();
    engine::Sprite* offer = offerWith(*menu, {20001, 20002, 30003});
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(panelShowsText(*offer, "fb_auth_init"));
    EXPECT_TRUE(panelShowsText(*offer, "fb_auth_ok"));
    EXPECT_TRUE(panelShowsText(*offer, "fb_auth_anonym"));
    // Read before any button is tapped: the offer counts as made when it is shown, not when it is
    // answered.
    EXPECT_EQ(stored("FPRFLFIRST"), "true");
    tapPanelButton(*menu, 20002);
    EXPECT_FALSE(menu->getPopupPanel()->isVisible());

    // A new menu scene over the same store, so the flag written by the first one is what holds the
    // offer back.
    menu = runMenu();
    EXPECT_FALSE(menu->getPopupPanel()->isVisible()) << "not offered again";
    tapSignInItem(*menu);
    EXPECT_NE(offerWith(*menu, {20001, 20002, 30003}), nullptr);
    // The item does nothing more while the offer shows.
    tapSignInItem(*menu);
    // Finding this button also shows that the second tap on the item neither closed the offer nor
    // put another in its place.
    tapPanelButton(*menu, 30003);
    EXPECT_FALSE(menu->getPopupPanel()->isVisible());
    // Closing the offer must hand input back to the list of games.
    EXPECT_TRUE(menu->isListEventsEnabled());
}

TEST_F(SignInTest, WithTheSwitchOffNoOfferIsMadeAndNoneIsCounted) {
    // Set before the menu runs, because the offer is made as the menu comes up.
    setFacebookConnect(false);
    ZMSceneMenu* menu = runMenu();
    EXPECT_FALSE(menu->getPopupPanel()->isVisible());
    // The flag stays unwritten, so the first-run offer is still to come if the switch is turned on
    // later.
    EXPECT_EQ(stored("FPRFLFIRST"), "-");
}

TEST_F(SignInTest, SigningInAsksTheHostAndStayingAnonymousResetsTheSignedInPairOnly) {
    // With the flag already stored the menu opens without an offer, and the tap on the item is
    // what brings it up.
    store().setStringForKey("FPRFLFIRST", "true");
    store().setStringForKey("FPRFLID_AN_2", "anon-id");
    store().setStringForKey("FPRFLNM_AN_2", "Anis");
    // The signed-in pair starts out different from the anonymous pair, so that copying one over
    // the other can be seen: "old-id" has to become "anon-id".
    store().setStringForKey("FPRFLID_FACE_2", "old-id");
    store().setStringForKey("FPRFLNM_FACE_2", "Old Name");
    store().setStringForKey(kPictureKey, "kept");
    ZMSceneMenu* menu = runMenu();

    tapSignInItem(*menu);
    // Cleared just before the tap, so the first recorded call is the one the button makes.
    host::clearRecordedHostCalls();
    // The source finds no account, so the request is made without signing anybody in.
    host::setSignInSources({.account = [] { return std::optional<host::DesktopAccount>(); }});
    tapPanelButton(*menu, 20001);
    EXPECT_FALSE(menu->getPopupPanel()->isVisible());
    // The choice is stored although no account was found.
    EXPECT_EQ(ZMSharedPrefs::getString(ZMShared::PLAYER_AUTH, ""), "FB");
    // Taking front() of an empty record would be undefined, so this has to be a fatal check.
    ASSERT_FALSE(host::recordedHostCalls().empty());
    EXPECT_EQ(host::recordedHostCalls().front().operation, "nLoginFB");
    host::setSignInSources({});

    tapSignInItem(*menu);
    tapPanelButton(*menu, 20002);
    EXPECT_EQ(ZMSharedPrefs::getString(ZMShared::PLAYER_AUTH, ""), "AN");
    EXPECT_EQ(stored("FB_AUTH_OK"), "false");
    EXPECT_EQ(stored("FPRFLID_FACE_2"), "anon-id");
    EXPECT_EQ(stored("FPRFLNM_FACE_2"), "Anis");
    // Staying anonymous leaves the stored picture alone; signing out, tested next, replaces it
    // with "NULL".
    EXPECT_EQ(stored(kPictureKey), "kept");
    EXPECT_EQ(shared.myPlayerName, "Anis");
    EXPECT_EQ(shared.myPlayerId, "anon-id");
    EXPECT_EQ(shared.menuAvatar->getTexture(), anonymousTexture());
}

TEST_F(SignInTest, ASignedInPlayerMayKeepTheSignInOrSignOutToTheAnonymousPlayer) {
    store().setStringForKey("FPRFLFIRST", "true");
    store().setStringForKey("FPRFLID_AN_2", "anon-id");
    store().setStringForKey("FPRFLNM_AN_2", "Anis");
    store().setStringForKey("FPRFLID_FACE_2", "desk-id");
    store().setStringForKey("FPRFLNM_FACE_2", "Amina");
    store().setStringForKey("FB_AUTH_OK", "true");
    store().setStringForKey(kPictureKey, pictureText(64, 64));
    ZMSceneMenu* menu = runMenu();
    // The call only queues the refresh for the main thread. Advancing by zero runs the queue
    // without moving virtual time.
    ZMFunctions::getInstance()->initFacebookProfile();
    harness->advance(0);
    // These three are fatal because the rest of the test means something only if the player really
    // starts out signed in, with name and picture shown.
    ASSERT_NE(cachedPicture(), nullptr);
    ASSERT_EQ(shared.menuAvatar->getTexture(), cachedPicture());
    ASSERT_EQ(shared.myPlayerName, "Amina");

    tapSignInItem(*menu);
    engine::Sprite* offer = offerWith(*menu, {30001, 30002, 30003});
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(panelShowsText(*offer, "fb_auth_logout_txt"));
    // Cleared so that an empty record after the tap proves that keeping the sign-in asks nothing
    // of the host.
    host::clearRecordedHostCalls();
    tapPanelButton(*menu, 30001);
    EXPECT_FALSE(menu->getPopupPanel()->isVisible());
    EXPECT_EQ(stored("FB_AUTH_OK"), "true");
    EXPECT_EQ(shared.menuAvatar->getTexture(), cachedPicture());
    EXPECT_TRUE(host::recordedHostCalls().empty());

    tapSignInItem(*menu);
    tapPanelButton(*menu, 30002);
    EXPECT_EQ(host::recordedHostCalls().front().operation, "nLogoutFB");
    EXPECT_EQ(stored("FB_AUTH_OK"), "false");
    // The text "NULL" is the stored form of having no picture.
    EXPECT_EQ(stored(kPictureKey), "NULL");
    EXPECT_EQ(ZMSharedPrefs::getString(ZMShared::PLAYER_AUTH, ""), "AN");
    // The decoded texture has to go along with the stored text, or the next lookup under the same
    // key would still find the former player's picture.
    EXPECT_EQ(cachedPicture(), nullptr);
    EXPECT_EQ(shared.menuAvatar->getTexture(), anonymousTexture());
    EXPECT_EQ(shared.myAvatarSprite->getTexture(), anonymousTexture());
    EXPECT_EQ(shared.myPlayerName, "Anis");
    EXPECT_EQ(stored("FPRFLNM_FACE_2"), "Anis") << "the identity rules copy the anonymous pair back";
    // The item now offers the sign-in again.
    tapSignInItem(*menu);
    EXPECT_NE(offerWith(*menu, {20001, 20002}), nullptr);
}

TEST_F(SignInTest, TheRefreshShowsOnlyAPictureTheEngineTakesAndOnlyWithTheSwitchOn) {
    store().setStringForKey("FPRFLFIRST", "true");
    // One pixel over the limit in width and a single row high: a valid image that is small in
    // bytes, so its side length is the reason to refuse it.
    engine::SurfacePtr tooWide(SDL_CreateRGBSurfaceWithFormat(0, engine::kMaxImageSide + 1, 1, 32, SDL_PIXELFORMAT_RGBA32));
    const std::string tooWideText = engine::base64Encode(host::encodePng(tooWide.get()));
    struct Case {
        const char* what;
        bool switchOn;
        std::string signedIn;
        std::string picture;
        bool shown;  // else the anonymous avatar
    };
    // Each row after the first changes one thing, either the switch, the signed-in value or the
    // picture text, so a refusal has a single cause. The third row is valid Base64, which takes it
    // past the decoding and lets it fail as an image.
    const Case cases[] = {
        {"a picture", true, "true", pictureText(80, 80), true},
        {"not Base64", true, "true", "%%% not base64 %%%", false},
        {"not an image", true, "true", engine::base64Encode("hello, this is text"), false},
        {"beyond the engine's limits", true, "true", tooWideText, false},
        {"the switch off", false, "true", pictureText(80, 80), false},
        {"not signed in", true, "false", pictureText(80, 80), false},
        {"signed in but not \"true\"", true, "TRUE", pictureText(80, 80), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setFacebookConnect(c.switchOn);
        // Without clearing the cache and the avatar, the second case would find the picture that
        // the first one had shown.
        engine::TextureCache::getInstance()->removeTextureForKey(kPictureKey);
        shared.myAvatarSprite = nullptr;
        runMenu();
        // Written once the menu is up, so the refresh asked for below is what has to read them.
        store().setStringForKey("FB_AUTH_OK", c.signedIn);
        store().setStringForKey(kPictureKey, c.picture);
        ZMFunctions::getInstance()->initFacebookProfile();
        EXPECT_EQ(shared.myAvatarSprite, nullptr) << "the refresh waits for the main thread";
        harness->advance(0);
        ASSERT_TRUE(shared.myAvatarSprite);
        // Taken after the refresh has run, since the cached picture does not exist before it.
        engine::Texture* expected = c.shown ? cachedPicture() : anonymousTexture();
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(shared.myAvatarSprite->getTexture(), expected);
        // The avatar's tag records which kind it is: 1 for the account's picture, 0 for the
        // anonymous one.
        EXPECT_EQ(shared.myAvatarSprite->getTag(), c.shown ? 1 : 0);
        EXPECT_EQ(shared.menuAvatar->getTexture(), expected);
        EXPECT_FLOAT_EQ(shared.menuAvatar->getContentSize().width * shared.menuAvatar->getScaleX(), 40);
        // The avatar fills nine tenths of the width: 40 / 80 * 0.9 is 0.45, which shows the 80
        // wide picture 36 wide.
        if (c.shown) EXPECT_FLOAT_EQ(shared.myAvatarSprite->getScale(), 40.0f / 80 * 0.9f);
        else EXPECT_EQ(cachedPicture(), nullptr) << "nothing decoded or cached";
    }
}

TEST_F(SignInTest, ASignedInPlayerWithoutAStoredPictureKeepsTheCurrentOne) {
    store().setStringForKey("FPRFLFIRST", "true");
    runMenu();
    // Neither the account's picture nor the anonymous avatar, so keeping it can be told from
    // falling back to either.
    engine::Sprite* current = engine::Sprite::create("img/av/avatar-3.png");
    ASSERT_NE(current, nullptr);
    shared.myAvatarSprite = current;
    store().setStringForKey("FB_AUTH_OK", "true");
    store().setStringForKey(kPictureKey, "NULL");
    ZMFunctions::getInstance()->initFacebookProfile();
    harness->advance(0);
    EXPECT_EQ(shared.myAvatarSprite.get(), current);
    // The menu's avatar still follows: it takes the texture of the avatar that was kept.
    EXPECT_EQ(shared.menuAvatar->getTexture(), current->getTexture());
}

TEST_F(SignInTest, ARefreshAskedFromAHostThreadRunsOnTheMainThread) {
    store().setStringForKey("FPRFLFIRST", "true");
    store().setStringForKey("FB_AUTH_OK", "true");
    store().setStringForKey("FPRFLNM_FACE_2", "Amina");
    store().setStringForKey(kPictureKey, pictureText(64, 64));
    runMenu();
    ZMNativeCallbacks::FollowUps followUps;
    followUps.initFacebookProfile = [] { ZMFunctions::getInstance()->initFacebookProfile(); };
    ZMNativeCallbacks::setFollowUps(followUps);
    // The thread is joined before anything is checked, so the next two lines are no race: had the
    // refresh run on that thread, the picture and the name would already be there.
    std::thread([] { ZMNativeCallbacks::refreshFBGame(); }).join();
    EXPECT_EQ(cachedPicture(), nullptr);
    EXPECT_NE(shared.myPlayerName, "Amina");
    harness->advance(0);
    ASSERT_NE(cachedPicture(), nullptr);
    EXPECT_EQ(shared.menuAvatar->getTexture(), cachedPicture());
    EXPECT_EQ(shared.myPlayerName, "Amina");
}

TEST_F(SignInTest, AStoredNameIsShownAsFarAsTheNameLabelsHoldIt) {
    struct Case {
        std::string storedName;
        std::string shown;
    };
    // Control characters are dropped and nothing takes their place: the escape character goes
    // while the printable "[2J" after it stays, and the line break leaves no space. The second
    // case is cut to the longest name shown.
    const Case cases[] = {
        {"Amina\x1b[2J\nEl Idrissi", "Amina[2JEl Idrissi"},
        {std::string(500, 'k'), std::string(host::kMaxShownNameChars, 'k')},
        {"\t\r\n", "Anis"},  // nothing left to show: the anonymous name
    };
    for (const Case& c : cases) {
        store().setStringForKey("FPRFLNM_AN_2", "Anis");
        store().setStringForKey("FPRFLNM_FACE_2", c.storedName);
        // Works at once, unlike the profile refresh, so no frame has to be run before the checks.
        ZMFunctions::getInstance()->gadPlayerNames();
        EXPECT_EQ(shared.myPlayerName, c.shown);
        EXPECT_EQ(stored("FPRFLNM_FACE_2"), c.storedName) << "what the host stored stays";
    }
}

}  // namespace
