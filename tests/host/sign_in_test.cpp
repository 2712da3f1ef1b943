// The desktop sign-in: the account read from a passwd entry, its shown name, its picture cut
// square and scaled down, its keyed identifier, and the keys and callbacks of a sign-in and a
// sign-out. A fake account lives in a temporary home; the real passwd database is never read.
#include "host/account_identifier.h"
#include "host/account_picture.h"
#include "host/call_record.h"
#include "host/desktop_account.h"
#include "host/display_name.h"
#include "host/lifecycle.h"
#include "host/native_callbacks.h"
#include "host/sign_in.h"

#include "engine/base64.h"
#include "engine/image.h"
#include "engine/main_thread_queue.h"
#include "engine/screenshot.h"
#include "engine/user_default.h"
#include "host/callback_delivery.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// One pixel as four bytes, in the order they lie in the images here. The defaulted comparison lets
// EXPECT_EQ compare whole pixels.
struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// An image whose left third, middle third and right third have their own colours.
engine::SurfacePtr threeBands(int width, int height, Rgba left, Rgba middle, Rgba right) {
    engine::SurfacePtr image = engine::createImage(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The thirds use integer division, so a narrow image may lack a band: at width 2 the
            // limits are 0 and 1, which makes column 0 the middle colour and column 1 the right
            // one.
            const Rgba c = x < width / 3 ? left : (x < 2 * width / 3 ? middle : right);
            // Rows are stepped by `pitch` and not by width * 4, because a surface may pad its
            // rows.
            auto* p = static_cast<std::uint8_t*>(image->pixels) + y * image->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return image;
}

// Reads the layout threeBands writes, four bytes a pixel. Nothing checks the position, so x and y
// must lie inside the image.
Rgba pixelAt(SDL_Surface* image, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(image->pixels) + y * image->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read right after.
    std::ofstream(path, std::ios::binary) << bytes;
}

void writePicture(const fs::path& path, int width, int height, Rgba colour) {
    fs::create_directories(path.parent_path());
    engine::SurfacePtr image = threeBands(width, height, colour, colour, colour);
    // A failed ASSERT leaves this helper only; the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(engine::savePng(image.get(), path.string()));
}

// The picture text a sign-in stored, decoded back.
engine::SurfacePtr decodedPicture(const std::string& base64) {
    const auto bytes = engine::base64Decode(base64);
    // Text that is not base64 gives null, so callers assert on the result before they read its
    // size or pixels.
    return bytes ? engine::decodeImage(*bytes) : nullptr;
}

// Gives each test a fresh directory and deletes it with everything inside afterwards. A derived
// fixture calls this SetUp first and this TearDown last, since its own files live under `root`.
class TempTree : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/ronda-sign-in-XXXXXX";
        root = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST(ShownName, KeepsWhatTheLabelsShowAndDropsWhatTheyCannot) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // Control characters go but the printable rest of an escape sequence stays, hence "[31m".
    // Malformed and overlong UTF-8 is dropped byte by byte, and so is the line separator U+2028.
    // Trimming comes after the cut: "Trailing cut" and twelve spaces fill the 24 characters, the x
    // falls off, and then the spaces go too.
    const Case cases[] = {
        {"Amina El Idrissi", "Amina El Idrissi"},
        {"Zoé Bénard", "Zoé Bénard"},
        {"أمينة الإدريسي", "أمينة الإدريسي"},
        {"  Karim\t\n\x1b[31m Red", "Karim[31m Red"},
        {"Bad\xff\xfe bytes\xc3", "Bad bytes"},
        {"Overlong \xc0\xaf slash", "Overlong  slash"},
        {"Line\xe2\x80\xa8" "break", "Linebreak"},
        {std::string(100, 'x'), std::string(host::kMaxShownNameChars, 'x')},
        // Cut by characters, never inside one: 30 two-byte letters keep 24 whole ones.
        {[] { std::string s; for (int i = 0; i < 30; ++i) s += "é"; return s; }(),
         [] { std::string s; for (std::size_t i = 0; i < host::kMaxShownNameChars; ++i) s += "é"; return s; }()},
        {"Trailing cut" + std::string(12, ' ') + "x", "Trailing cut"},
        {"\x01\x02", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(host::shownName(c.name), c.shown) << c.name;
}

TEST(DesktopAccount, ThePasswdEntryGivesTheFullNameElseTheLogin) {
    struct Case {
        std::string line;
        bool valid;
        std::string login, shownName, home;
        unsigned uid;
    };
    // The name is the part of the fifth field before its first comma, and the login stands in when
    // that part is empty, as with ",,,". A line is refused when it has too few fields, no login,
    // or a user number that is missing or not all digits, like "1a".
    const Case cases[] = {
        {"amina:x:1001:1001:Amina El Idrissi,Room 4,,:/home/amina:/bin/bash", true, "amina", "Amina El Idrissi",
         "/home/amina", 1001},
        {"karim:x:1002:1002::/home/karim:/bin/sh", true, "karim", "karim", "/home/karim", 1002},
        {"sami:x:1003:1003:,,,:/home/sami:/bin/sh", true, "sami", "sami", "/home/sami", 1003},
        {"zoe:x:1004:1004:Zoé\x07 Bénard:/home/zoe:/bin/sh", true, "zoe", "Zoé Bénard", "/home/zoe", 1004},
        {"broken:x:12:", false, "", "", "", 0},
        {"nouid:x::1:Name:/home/n:/bin/sh", false, "", "", "", 0},
        {"baduid:x:1a:1:Name:/home/n:/bin/sh", false, "", "", "", 0},
        {":x:1:1:Name:/home/n:/bin/sh", false, "", "", "", 0},
    };
    for (const Case& c : cases) {
        const auto account = host::parsePasswdLine(c.line);
        ASSERT_EQ(account.has_value(), c.valid) << c.line;
        // A refused line has no account to compare, and its expected values are just fillers.
        if (!account) continue;
        EXPECT_EQ(account->login, c.login);
        EXPECT_EQ(account->uid, c.uid);
        EXPECT_EQ(account->home, c.home);
        EXPECT_EQ(host::accountDisplayName(*account), c.shownName) << c.line;
    }

    // The malformed middle line must be passed over and not end the search, as the wanted entry
    // comes after it.
    std::istringstream passwd("root:x:0:0:root:/root:/bin/bash\nnot a line\n"
                              "amina:x:1001:1001:Amina:/home/amina:/bin/bash\n");
    const auto found = host::findPasswdAccount(passwd, 1001);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->login, "amina");
    // The first search has used up its stream. str() returns the whole text whatever the read
    // position, so this one starts from the top again.
    std::istringstream again(passwd.str());
    EXPECT_FALSE(host::findPasswdAccount(again, 1005));
}

TEST(AccountPicture, TheCentredSquareIsScaledDownNeverUp) {
    const Rgba red{200, 0, 0, 255}, green{0, 200, 0, 255}, blue{0, 0, 200, 255};
    struct Case {
        int width, height, side;
        int expectedSide;
    };
    // Wide and tall pictures lose their edges, not their shape; a small one keeps its size.
    const Case cases[] = {{300, 100, 64, 64}, {90, 270, 64, 64}, {48, 48, 128, 48}, {129, 129, 128, 128}};
    for (const Case& c : cases) {
        engine::SurfacePtr image = c.width > c.height ? threeBands(c.width, c.height, red, green, blue)
                                                       : threeBands(c.width, c.height, green, green, green);
        engine::SurfacePtr thumbnail = host::squareThumbnail(image.get(), c.side);
        ASSERT_TRUE(thumbnail) << c.width << "x" << c.height;
        EXPECT_EQ(thumbnail->w, c.expectedSide);
        EXPECT_EQ(thumbnail->h, c.expectedSide);
        const int last = c.expectedSide - 1;
        EXPECT_EQ(pixelAt(thumbnail.get(), 0, 0), green) << c.width << "x" << c.height;
        EXPECT_EQ(pixelAt(thumbnail.get(), last, last), green) << c.width << "x" << c.height;
    }
    // Transparent pixels lend no colour to the average.
    engine::SurfacePtr halfClear = threeBands(2, 2, {0, 0, 0, 0}, {0, 0, 0, 0}, {255, 255, 255, 255});
    engine::SurfacePtr one = host::squareThumbnail(halfClear.get(), 1);
    // At width 2 the left column is clear and the right one opaque white. Alpha averages to 2 *
    // 255 / 4 = 127.5, stored as 127, while the colour is weighted by alpha and so stays 255 and
    // not half of it.
    EXPECT_EQ(pixelAt(one.get(), 0, 0), (Rgba{255, 255, 255, 127}));
    // A missing image and a side of zero both give null and no empty surface.
    EXPECT_FALSE(host::squareThumbnail(nullptr, 64));
    EXPECT_FALSE(host::squareThumbnail(halfClear.get(), 0));
}


using AccountPictureFiles = TempTree;

TEST_F(AccountPictureFiles, TheFaceFileComesFirstThenTheAccountsServiceIconElseNone) {
    const fs::path home = root / "home", icons = root / "icons";
    const host::DesktopAccount account{1001, "amina", "Amina", home.string()};
    struct Case {
        const char* what;
        bool face, faceIsImage, icon;
        // Tells the outcomes apart by colour: the face and the icon are each painted in one
        // colour, so a single pixel shows which file was used.
        std::optional<Rgba> shown;  // nothing: "NULL"
    };
    const Rgba faceColour{10, 120, 200, 255}, iconColour{240, 180, 20, 255};
    const Case cases[] = {
        {"both", true, true, true, faceColour},
        {"only the icon", false, false, true, iconColour},
        {"a face that is not an image", true, false, true, iconColour},
        {"a face that is not an image, no icon", true, false, false, std::nullopt},
        {"none", false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Files of the case before would change the choice, so the tree is emptied and built anew
        // for each case.
        fs::remove_all(root);
        fs::create_directories(home);
        fs::create_directories(icons);
        if (c.face && c.faceIsImage) writePicture(home / ".face", 400, 300, faceColour);
        // A face file that exists but cannot be decoded must not end the search; the icon is tried
        // next.
        if (c.face && !c.faceIsImage) writeFile(home / ".face", "not a picture at all");
        if (c.icon) writePicture(icons / "amina", 96, 96, iconColour);

        const std::string stored = host::accountPictureBase64(account, icons, 64);
        if (!c.shown) {
            EXPECT_EQ(stored, "NULL") << c.what;
            continue;
        }
        engine::SurfacePtr picture = decodedPicture(stored);
        ASSERT_TRUE(picture) << c.what;
        EXPECT_EQ(picture->w, 64) << c.what;
        EXPECT_EQ(picture->h, 64) << c.what;
        // The centre pixel is enough, as both pictures have one colour throughout and scaling
        // leaves it unchanged.
        EXPECT_EQ(pixelAt(picture.get(), 32, 32), *c.shown) << c.what;
    }
}

TEST(AccountPicture, ALoginThatIsNoPlainFileNameIsNotLookedUpAmongTheIcons) {
    // The login becomes a file name below the icon directory. Names with a slash, "." and ".."
    // would point elsewhere, so just the face file in the home remains as a candidate.
    for (const char* login : {"../etc", "a/b", ".", ".."}) {
        const auto files = host::accountPictureFiles({1, login, "", "/home/x"}, "/icons");
        EXPECT_EQ(files, std::vector<fs::path>{"/home/x/.face"}) << login;
    }
    // An empty home gives no face candidate, where joining it blindly would yield a path relative
    // to the working directory.
    EXPECT_EQ(host::accountPictureFiles({1, "amina", "", ""}, "/icons"), std::vector<fs::path>{"/icons/amina"});
}

TEST(AccountIdentifier, StableForTheAccountAndMachineAndRevealingNeither) {
    const host::DesktopAccount amina{1001, "amina", "Amina", "/home/amina"};
    const std::string machine = "0f4c2a9be61d4c6f8b2d5e3a7c9f1b04";
    const std::string id = host::accountIdentifier(amina, machine, "salt-1");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(host::accountIdentifier(amina, machine, "salt-1"), id);
    EXPECT_EQ(id.find("amina"), std::string::npos);
    // Even the first eight characters of the machine id must not show up, so the id cannot simply
    // be copied in, in whole or from its start.
    EXPECT_EQ(id.find(machine.substr(0, 8)), std::string::npos);

    host::DesktopAccount otherUid = amina, otherLogin = amina;
    otherUid.uid = 1002;
    otherLogin.login = "amina2";
    // One input is changed at a time: salt, machine, user number, login. An identifier that left
    // one of them out would equal `id` in that case.
    for (const std::string& other : {host::accountIdentifier(amina, machine, "salt-2"),
                                     host::accountIdentifier(amina, "another machine", "salt-1"),
                                     host::accountIdentifier(otherUid, machine, "salt-1"),
                                     host::accountIdentifier(otherLogin, machine, "salt-1")})
        EXPECT_NE(other, id);
}

// A fake account in a temporary home, the store in a temporary directory, and the callbacks
// noted with the thread they ran on.
class SignIn : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        // The store is one instance for the whole process, so each test points it at its own
        // directory and TearDown moves it away before that directory is deleted.
        engine::UserDefault::getInstance()->setDirectory((root / "store").string());
        fs::create_directories(root / "store");
        writeFile(root / "passwd", "root:x:0:0:root:/root:/bin/bash\n"
                                   "amina:x:1001:1001:Amina El Idrissi,,,:" + (root / "home").string() + ":/bin/bash\n");
        writePicture(root / "home" / ".face", 200, 100, {10, 120, 200, 255});
        writeFile(root / "machine-id", "0f4c2a9be61d4c6f8b2d5e3a7c9f1b04\n");
        // The path is captured by value, so copies of `sources` do not depend on the fixture's.
        // The file is opened anew on each call, so every lookup reads from its start.
        sources.account = [passwd = root / "passwd"] {
            std::ifstream in(passwd);
            return host::findPasswdAccount(in, 1001);
        };
        sources.accountsServiceIcons = root / "icons";
        sources.machineIdFile = root / "machine-id";
        sources.rewardAmount = [] { return std::int64_t{200}; };
        sources.pictureSide = 48;
        host::setSignInSources(sources);
        host::setMainThreadQueue(&mainQueue);
        host::installNativeCallbacks({
            .refreshFBGame = [this] { refreshes++; },
            .rewardcoins = [this](std::int64_t amount) { rewards += amount; },
        });
        // Recorded calls outlive a test. Clearing them lets the tests below look at the first and
        // last entry.
        host::clearRecordedHostCalls();
        host::startHost();
    }
    void TearDown() override {
        host::shutdownHost();
        host::installNativeCallbacks({});
        host::setMainThreadQueue(nullptr);
        host::setSignInSources({});
        engine::UserDefault::getInstance()->setDirectory("");
        TempTree::TearDown();
    }
    // The default "-" stands for a key that was never written, which keeps it apart from "NULL"
    // and "false", the values that sign-in and sign-out really store.
    static std::string stored(const char* key) { return engine::UserDefault::getInstance()->getStringForKey(key, "-"); }
    // The reward comes from the host thread: wait for it, within a second.
    void waitForReward() {
        // Also returns when the second is over with no reward, and then the caller's comparison
        // fails instead of the test hanging.
        for (int i = 0; i < 1000 && rewards == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    host::SignInSources sources;
    engine::MainThreadQueue mainQueue;
    // A plain int will do, because the refresh runs inside runPending on the test's own thread.
    // The reward comes from the host thread and needs the atomic.
    int refreshes = 0;
    std::atomic<std::int64_t> rewards{0};
};

TEST_F(SignIn, StoresTheAccountThenRefreshesOnTheMainThreadAndPaysTheReward) {
    host::nLoginFB();
    // These values are read before runPending, so nLoginFB must have stored the account by the
    // time it returns.
    EXPECT_EQ(stored("FB_AUTH_OK"), "true");
    EXPECT_EQ(stored("FPRFLNM_FACE_2"), "Amina El Idrissi");
    const std::string id = stored("FPRFLID_FACE_2");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find("amina"), std::string::npos);
    engine::SurfacePtr picture = decodedPicture(stored("FPRFLPC"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 48);
    EXPECT_EQ(picture->h, 48);
    // Nothing of the account the game does not show: no login, no home, no machine id.
    for (const char* key : {"FB_AUTH_OK", "FPRFLNM_FACE_2", "FPRFLID_FACE_2", host::kIdentifierSaltKey})
        for (const std::string& secret : {std::string("amina:"), root.string(), std::string("0f4c2a9b")})
            EXPECT_EQ(stored(key).find(secret), std::string::npos) << key;

    // The refresh reads as a signal that the account is stored, so it has to stay queued until the
    // main thread runs it.
    EXPECT_EQ(refreshes, 0) << "the refresh waits for the main thread";
    mainQueue.runPending();
    EXPECT_EQ(refreshes, 1);
    waitForReward();
    EXPECT_EQ(rewards, 200);
    EXPECT_EQ(host::recordedHostCalls().front().operation, "nLoginFB");

    // The same account on the same installation keeps its identifier.
    host::nLoginFB();
    EXPECT_EQ(stored("FPRFLID_FACE_2"), id);
}

TEST_F(SignIn, WithoutAnAccountOrRewardNothingIsStoredOrPaid) {
    sources.account = [] { return std::optional<host::DesktopAccount>(); };
    host::setSignInSources(sources);
    host::nLoginFB();
    mainQueue.runPending();
    EXPECT_EQ(stored("FB_AUTH_OK"), "-");
    // "-" and not "NULL": without an account the picture key is left alone, while an account
    // without a picture writes "NULL", as the second half shows.
    EXPECT_EQ(stored("FPRFLPC"), "-");
    EXPECT_EQ(refreshes, 0);

    // Resetting the sources also removes the reward amount, so the second sign-in has an account
    // but nothing to pay.
    sources = {};
    sources.account = [] { return host::parsePasswdLine("sami:x:7:7::/nonexistent:/bin/sh"); };
    sources.accountsServiceIcons = root / "icons";
    host::setSignInSources(sources);
    host::nLoginFB();
    mainQueue.runPending();
    EXPECT_EQ(stored("FPRFLNM_FACE_2"), "sami");
    EXPECT_EQ(stored("FPRFLPC"), "NULL") << "no picture anywhere";
    EXPECT_EQ(refreshes, 1);
    // A reward that must not come cannot be waited for, so the host thread gets a short while in
    // which a wrong one would arrive. The zero covers both sign-ins.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(rewards, 0);
}

TEST_F(SignIn, SigningOutForgetsThePictureAndTheSignedInState) {
    host::nLoginFB();
    host::nLogoutFB();
    // Signing out writes over the keys and does not delete them, or "-" would be read here.
    EXPECT_EQ(stored("FPRFLPC"), "NULL");
    EXPECT_EQ(stored("FB_AUTH_OK"), "false");
    EXPECT_EQ(host::recordedHostCalls().back().operation, "nLogoutFB");
}

}  // namespace
