/*
 * Checks how a table is set up before play: start-up widgets, seating, stored identities, the card
 * pack and animation frames. The fixture writes small plain images, registers sprite frames cut
 * from one of them, and puts the shared node tree on a headless stage. Its tests then call
 * ZMFunctions and read the outcome from ZMShared. Both are singletons that outlive a test, so
 * state left by one test can reach the next unless it is reset. Start-up has to come before
 * seating, and the pack is loaded once a table is seated.
 */
#include "base/ZMShared.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "table/ZMFunctions.h"

#include <SDL2/SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Paints one flat colour, since the tests look at sizes and texture identity and not at pixels. A
// failed ASSERT leaves only this helper, so the calling test carries on.
void writePng(const fs::path& path, int width, int height) {
    fs::create_directories(path.parent_path());
    engine::SurfacePtr image = engine::createImage(width, height);
    ASSERT_TRUE(image);
    SDL_FillRect(image.get(), nullptr, SDL_MapRGBA(image->format, 200, 100, 50, 255));
    ASSERT_EQ(IMG_SavePNG(image.get(), path.c_str()), 0) << IMG_GetError();
}

TEST(SeatSides, TurnsGoBottomRightTopLeft) {
    struct Case {
        int seats;
        std::string sides;
    };
    // With two seats the opponent sits opposite, so seat 1 is 't'. With three or four seats, seat
    // 1 is 'r' and the top moves to seat 2.
    const Case cases[] = {{2, "bt"}, {3, "brt"}, {4, "brtl"}};
    for (const Case& c : cases) {
        std::string sides;
        for (int seat = 0; seat < c.seats; ++seat) sides += ZMFunctions::seatSide(seat, c.seats);
        EXPECT_EQ(sides, c.sides) << c.seats;
    }
}

// The engine headless on a fresh writable directory holding the images the set-up reads, the
// shared drawing tree on stage, and the start-up set-up done.
class ControllerSetup : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path dir = harness.writableDirectory();
        for (const char* image : {"img/wood-2.png", "img/sabboura.png", "img/av/avatar-anonym.png", "img/av/avatar-bg.png"})
            writePng(dir / image, 40, 40);
        // The same 51 by 81 that layoutTable receives below as the card size.
        writePng(dir / "img/verso_2.png", 51, 81);
        // Each suit sheet is a grid of five columns and two rows of 51 by 81 cells, one cell for
        // each of the suit's ten cards.
        for (const char* suit : {"bastos1", "oros1", "copas1", "espadas1"})
            writePng(dir / (std::string("baraja/") + suit + ".png"), 5 * 51, 2 * 81);
        // Has to come before the first load by relative name, which is frames.png just below.
        engine::FileUtils::getInstance()->setSearchPaths({dir.string()});

        writePng(dir / "frames.png", 16, 16);
        frameTexture = engine::TextureCache::getInstance()->addImage("frames.png");
        // The frame cache is shared by the whole process, so frames from an earlier test are
        // dropped before this test's texture is used.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        // Gives brm-00.png to brm-26.png, the names that the pattern "brm-%02d.png" yields for 27
        // frames.
        for (int i = 0; i < 27; ++i) addFrame(fmt::format("brm-{:02d}.png", i));
        for (int i = 0; i < 8; ++i) addFrame(fmt::format("caf-{:02d}.gif", i));
        addFrame("bonus-ronda.png");
        addFrame("bonus-tringa.png");

        // The expected positions rest on this size: the dialog panel's x of 240 is half the width.
        s.visibleWidth = 480;
        s.visibleHeight = 320;
        s.layoutTable(51, 81);
        s.onlinePlaying = false;
        s.myPlayerName = "Me";
        s.myPlayerId = "my-id";
        s.buildRootNode();
        s.init();
        scene = engine::Scene::create();
        scene->addChild(s.rootNode);
        engine::Director::getInstance()->runWithScene(scene);
        harness.advance(0);
    }

    // The setting is stored first, so that the set-up calls find it when they decide whether to
    // build the cockroach.
    void startUp(bool cockroach = true) {
        engine::UserDefault::getInstance()->setBoolForKey("cafardeffect", cockroach);
        f.init();
        f.commonInitGame();
        f.initPlayer();
    }

    // Takes the number of opponents, without the local player: seat(3) makes a table of four. The
    // count is written after s.init(), so nothing reset there can undo it.
    void seat(int opponents) {
        s.init();
        s.playerCount = opponents;
        f.initPlayers();
    }

    // All frames cover the same 16 by 16 area of one texture, so only the name and the frame
    // object tell them apart.
    void addFrame(const std::string& name) {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(engine::SpriteFrame::create(frameTexture, {0, 0, 16, 16}),
                                                                name);
    }

    // A null node gives false instead of a crash. The node must be a direct child of the layer; a
    // deeper descendant does not count.
    bool inLayer(const engine::Node* node, int tag) const { return node && node->getParent() == s.rootLayer(tag); }

    // Declared first, so the harness is built before the singletons are fetched and destroyed
    // after the other members.
    engine::Harness harness;
    ZMShared& s = *ZMShared::getInstance();
    ZMFunctions& f = *ZMFunctions::getInstance();
    engine::Scene* scene = nullptr;
    engine::Texture* frameTexture = nullptr;
};

TEST_F(ControllerSetup, StartUpWidgets) {
    // The shared record may still hold a sprite from an earlier test. Start-up keeps an existing
    // one, so without this line the scale and tag checks would not look at a sprite made here.
    s.myAvatarSprite = nullptr;
    startUp();
    ASSERT_TRUE(s.dialogPanel);
    EXPECT_TRUE(inLayer(s.dialogPanel, 9));
    EXPECT_EQ(s.dialogPanel->getLocalZOrder(), 1);
    EXPECT_FALSE(s.dialogPanel->isVisible());
    EXPECT_EQ(s.dialogPanel->getPosition(), engine::Vec2(240, -80));  // two heights below the screen
    EXPECT_TRUE(s.effectManager);
    ASSERT_TRUE(s.myAvatarSprite);
    EXPECT_FLOAT_EQ(s.myAvatarSprite->getScale(), 0.9f);
    EXPECT_EQ(s.myAvatarSprite->getTag(), 0);

    // A signed-in picture set before start-up is kept.
    engine::Sprite* picture = s.myAvatarSprite.get();
    f.init();
    EXPECT_EQ(s.myAvatarSprite.get(), picture);

    ASSERT_TRUE(s.myPlayer);
    EXPECT_EQ(s.myPlayer->getPname(), "Me");
    EXPECT_EQ(s.myPlayer->getPid(), "my-id");
    EXPECT_FLOAT_EQ(s.myPlayer->getpY(), s.bottomHandY + 5);
    ASSERT_TRUE(s.myPlayer->getProfilePic());
    EXPECT_EQ(s.myPlayer->getProfilePic()->getParent(), s.myPlayer->getAvatar());
    EXPECT_EQ(s.myPlayer->getProfilePic()->getTag(), 4);
    EXPECT_EQ(s.myPlayer->getProfilePic()->getTexture(), picture->getTexture());
    EXPECT_EQ(s.myPlayer->gettScore()->getParent(), s.myPlayer->getScoreSprite());
    EXPECT_EQ(s.myPlayer->gettScore()->getString(), "0");
    // Kept by the record, on no layer until a table seats the player.
    EXPECT_EQ(s.myPlayer->getAvatar()->getParent(), nullptr);
}

TEST_F(ControllerSetup, SoundFlagsCopyTheSettings) {
    // The flags are static members filled during start-up, so the setting has to be stored before
    // startUp.
    engine::UserDefault::getInstance()->setBoolForKey("sndeffects", false);
    startUp();
    EXPECT_FALSE(ZMFunctions::sndeffects);
    EXPECT_TRUE(ZMFunctions::msceffects);  // not stored: on
}

TEST_F(ControllerSetup, WithoutTheCockroachEffectThereIsNoCockroach) {
    startUp(false);
    EXPECT_FALSE(s.cockroachSprite);
    // The caf frames are in the cache, so the empty list comes from the setting and not from
    // missing pictures. The broom, the board and the count labels are built all the same.
    EXPECT_TRUE(s.cockroachFrames.empty());
    EXPECT_TRUE(inLayer(s.broomSprite, 8));
    EXPECT_EQ(s.broomFrames.size(), 27u);
    EXPECT_TRUE(inLayer(s.announcementBoard, 9));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(s.countLabels[i]);
        EXPECT_EQ(s.countLabels[i]->getString(), std::to_string(i + 1));
        EXPECT_TRUE(inLayer(s.countLabels[i], 8));
        EXPECT_FALSE(s.countLabels[i]->isVisible());
    }
}

TEST_F(ControllerSetup, CatchingTheCockroachGivesSeatZeroAPoint) {
    startUp();
    ASSERT_TRUE(s.cockroachSprite);
    EXPECT_TRUE(inLayer(s.cockroachSprite, 8));
    EXPECT_FALSE(s.cockroachSprite->isVisible());
    // The resting place is 100 to the right of the 480-wide screen.
    EXPECT_EQ(s.cockroachSprite->getPosition(), engine::Vec2(580, 100));
    seat(1);
    // The point list is edited directly, so showScore is called to bring the displayed total in
    // line with it.
    s.myPlayer->getPoints() = {3};
    f.showScore(s.myPlayer);

    engine::Sprite* cockroach = s.cockroachSprite.get();
    cockroach->setPosition(200, 150);
    // The sprite is already on the screen here but not yet visible.
    harness.tap({100, 100});  // hidden: nothing
    EXPECT_EQ(s.myPlayer->getScore(), 3);

    cockroach->setVisible(true);
    harness.tap({40, 40});  // away from it
    EXPECT_EQ(s.myPlayer->getScore(), 3);

    // The touch goes down 3 and 2 units from the sprite's position, within its 16 by 16 picture,
    // and is released elsewhere. The sprite is expected to end at the release point, not where it
    // was caught.
    harness.touchDown({203, 148});
    harness.touchUp({210, 160});
    // A catch appends an entry of 1 to the list, and the score is the sum: 3 + 1 = 4.
    EXPECT_EQ(s.myPlayer->getPoints(), (std::vector<int>{3, 1}));
    EXPECT_EQ(s.myPlayer->getScore(), 4);
    EXPECT_EQ(s.myPlayer->gettScore()->getString(), "4");
    EXPECT_FALSE(cockroach->isVisible());
    EXPECT_EQ(cockroach->getPosition(), engine::Vec2(210, 160));
}

TEST_F(ControllerSetup, SeatingPlacesEachSideInTurnOrder) {
    startUp();
    struct Hand {
        char side;
        float x, y;
    };
    // The local player's hand lies 5 above bottomHandY. The left hand takes its height from
    // sideHandY, while the right one has rightHandY.
    const Hand bottom{'b', s.bottomHandX, s.bottomHandY + 5}, top{'t', s.topHandX, s.topHandY},
        right{'r', s.rightHandX, s.rightHandY}, left{'l', s.leftHandX, s.sideHandY};
    const std::vector<Hand> tables[] = {{bottom, top}, {bottom, right, top}, {bottom, right, top, left}};
    // The tables are seated one after another in the same fixture, so this also covers going from
    // a smaller table to a larger one.
    for (const auto& hands : tables) {
        // The row includes the local player, while seat counts opponents only.
        seat(static_cast<int>(hands.size()) - 1);
        ASSERT_EQ(s.players.size(), hands.size());
        EXPECT_EQ(s.players[0], s.myPlayer);
        for (std::size_t i = 0; i < hands.size(); ++i) {
            const ZMPlayerBean* p = s.players[i];
            EXPECT_EQ(p->getZmposition(), hands[i].side) << i;
            EXPECT_EQ(p->getPlayerType(), i == 0 ? 'y' : 'o') << i;
            EXPECT_FLOAT_EQ(p->getpX(), hands[i].x) << i;
            EXPECT_FLOAT_EQ(p->getpY(), hands[i].y) << i;
            EXPECT_FALSE(p->isMayMove()) << i;
            EXPECT_TRUE(inLayer(p->getBarhand(), 6)) << i;
            EXPECT_TRUE(inLayer(p->getScoreSprite(), 7)) << i;
            EXPECT_TRUE(inLayer(p->getAvatar(), 7)) << i;
            EXPECT_TRUE(inLayer(p->getAvatarPrsTimer(), 7)) << i;
            EXPECT_EQ(p->getDotsOver()->getParent(), nullptr) << i;  // offline: no time-out dots
            // The remaining checks concern opponents: offline, an opponent's id is simply its
            // name.
            if (i == 0) continue;
            EXPECT_FALSE(p->getPname().empty()) << i;
            EXPECT_EQ(p->getPid(), p->getPname()) << i;
            EXPECT_EQ(p->getPlname()->getString(), p->getPname()) << i;
        }
    }
    // The side names read along their edges.
    EXPECT_FLOAT_EQ(s.players[1]->getPlname()->getRotation(), -90);
    // The loop ended on the four-seat table, so players 1, 2 and 3 are the right, top and left
    // seats.
    EXPECT_FLOAT_EQ(s.players[2]->getPlname()->getRotation(), 0);
    EXPECT_FLOAT_EQ(s.players[3]->getPlname()->getRotation(), 90);
}

TEST_F(ControllerSetup, ANewTableTakesThePreviousOpponentsOff) {
    startUp();
    seat(3);
    // These references keep the two nodes alive once the new table lets go of the old opponent, so
    // their parents can still be read.
    const engine::RefPtr<engine::Sprite> oldBadge = s.players[3]->getScoreSprite();
    const engine::RefPtr<engine::Sprite> oldBar = s.players[3]->getBarhand();
    seat(1);
    EXPECT_EQ(oldBadge->getParent(), nullptr);
    EXPECT_EQ(oldBar->getParent(), nullptr);
    const auto& seatLayer = s.rootLayer(7)->getChildren();
    // Exactly one: the local player's badge must survive the change of table without being added a
    // second time.
    EXPECT_EQ(std::count(seatLayer.begin(), seatLayer.end(), s.myPlayer->getScoreSprite()), 1);
}

TEST_F(ControllerSetup, ANewMatchResetsTheLocalSeat) {
    startUp();
    seat(1);
    ZMPlayerBean& me = *s.myPlayer;
    // From here to the dots, every value is moved away from its resting state, so that the checks
    // below can only pass if seating resets it.
    me.getPoints() = {4, 1};
    f.showScore(&me);
    me.setTimeOver(2);
    me.setLast(7);
    me.setLast9a3a(7);
    me.setDarba(1);
    me.setMissa(1);
    me.setRonda(5);
    me.setMayMove(true);
    // The reverse of the resting state, in which the child tagged 2 is shown and the one tagged 20
    // is hidden.
    me.getDotsOver()->getChildByTag(2)->setVisible(false);
    me.getDotsOver()->getChildByTag(20)->setVisible(true);

    s.init();
    s.onlinePlaying = true;  // an online table seats after its fee is taken
    f.initPlayers();
    EXPECT_TRUE(me.getPoints().empty());
    EXPECT_EQ(me.getScore(), 0);
    EXPECT_EQ(me.gettScore()->getString(), "0");
    EXPECT_EQ(me.getTimeOver(), 0);
    // The resting value is -1 and not 0, unlike the counters around it.
    EXPECT_EQ(me.getLast(), -1);
    EXPECT_EQ(me.getLast9a3a(), -1);
    EXPECT_EQ(me.getDarba() + me.getMissa() + me.getRonda(), 0);
    EXPECT_FALSE(me.isMayMove());
    EXPECT_TRUE(me.getDotsOver()->getChildByTag(2)->isVisible());
    EXPECT_FALSE(me.getDotsOver()->getChildByTag(20)->isVisible());
    // Online, the time-out dots are on the table.
    EXPECT_TRUE(inLayer(me.getDotsOver(), 6));
    EXPECT_TRUE(inLayer(s.players[1]->getDotsOver(), 6));
    // The flag lives in the singleton and must not leak into later tests. The checks above do not
    // stop the test on failure, so this line is still reached.
    s.onlinePlaying = false;
}

TEST_F(ControllerSetup, FirstLaunchAndPlaceholderIdentities) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        bool signedIn;  // the signed-in keys keep their values
    };
    // Absent, placeholder and empty signed-in values must all be treated alike: the anonymous
    // identity takes their place.
    const Case cases[] = {
        {"first launch", {}, false},
        {"placeholders", {{"FPRFLID_FACE_2", "RondaDefId"}, {"FPRFLNM_FACE_2", "RondaDefId"}}, false},
        {"empty values", {{"FPRFLID_FACE_2", ""}, {"FPRFLNM_FACE_2", ""}}, false},
        {"signed in", {{"FPRFLID_FACE_2", "fb-77"}, {"FPRFLNM_FACE_2", "Salma B"}}, true},
    };
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const std::string directory = harness.writableDirectory();
    for (const Case& c : cases) {
        const fs::path caseDir = fs::path(directory) / c.name;
        fs::create_directories(caseDir);
        // Each case gets its own directory, so it starts without the identity that the previous
        // case stored.
        store->setDirectory(caseDir.string());
        for (const auto& [key, value] : c.stored) store->setStringForKey(key, value);

        f.gadPlayerNames();
        const std::string idAn = store->getStringForKey("FPRFLID_AN_2");
        const std::string nameAn = store->getStringForKey("FPRFLNM_AN_2");
        // The anonymous id and name are created in every case, even when a signed-in identity is
        // the one used.
        EXPECT_EQ(idAn.size(), 36u) << c.name;
        EXPECT_FALSE(nameAn.empty()) << c.name;
        EXPECT_EQ(s.myPlayerId, c.signedIn ? "fb-77" : idAn) << c.name;
        EXPECT_EQ(s.myPlayerName, c.signedIn ? "Salma B" : nameAn) << c.name;
        // The signed-in keys end up holding the identity in use. In the placeholder case
        // "RondaDefId" is overwritten with the anonymous id and name.
        EXPECT_EQ(store->getStringForKey("FPRFLID_FACE_2"), s.myPlayerId) << c.name;
        EXPECT_EQ(store->getStringForKey("FPRFLNM_FACE_2"), s.myPlayerName) << c.name;

        // Once settled, the identity stays.
        f.gadPlayerNames();
        EXPECT_EQ(store->getStringForKey("FPRFLID_AN_2"), idAn) << c.name;
        EXPECT_EQ(s.myPlayerName, c.signedIn ? "Salma B" : nameAn) << c.name;
    }
    // The store outlives this test, so it must not go on pointing at the last case's directory.
    store->setDirectory("");
}

TEST_F(ControllerSetup, ThePackIsBuiltSuitBySuitFromTheSheetCells) {
    startUp();
    seat(1);
    f.loadCartas();
    ASSERT_EQ(s.deck.size(), 40u);
    const char* suits[] = {"bastos1", "oros1", "copas1", "espadas1"};
    // The codes skip 8 and 9, so position and code part after the seventh card: the eighth card of
    // a suit has code 10.
    const int codes[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12};
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(s.deck[i]->getFileName(), suits[i / 10]) << i;
        EXPECT_EQ(s.deck[i]->getCode(), codes[i % 10]) << i;
    }
    // The sixth and the tenth card of a suit are cut from the bottom row.
    harness.advance(0.1);  // the frame's pool drains: only the records keep the sprites
    // Index 15 is suit 15 / 10 = 1, oros, and position 15 % 10 = 5, the sixth card. Index 19 is
    // the tenth card of the same suit.
    const ZMCardBean& sixth = *s.deck[15];
    const ZMCardBean& tenth = *s.deck[19];
    ASSERT_TRUE(sixth.getAnimatedSpriteHidden());
    // Cells run five to a row. Position 5 is column 0 of the second row, at x 0 and y 81; position
    // 9 is column 4, at x 4 * 51 = 204.
    EXPECT_EQ(sixth.getAnimatedSpriteHidden()->getTextureRect(), engine::Rect(0, 81, 51, 81));
    EXPECT_EQ(tenth.getAnimatedSpriteHidden()->getTextureRect(), engine::Rect(204, 81, 51, 81));
    EXPECT_EQ(tenth.getAnimatedSpriteHidden()->getPosition(), engine::Vec2(100, 200));
    // Loading the same path again returns the cached texture, so comparing pointers is enough.
    EXPECT_EQ(sixth.getAnimatedSpriteHidden()->getTexture(),
              engine::TextureCache::getInstance()->addImage("baraja/oros1.png"));
    ASSERT_TRUE(sixth.getAnimatedSpriteVerso());
    EXPECT_EQ(sixth.getAnimatedSpriteVerso()->getTexture(),
              engine::TextureCache::getInstance()->addImage("img/verso_2.png"));
    // Loading prepares only the hidden and back sprites, and neither the shown sprite nor a place
    // on the stage exists yet.
    EXPECT_EQ(sixth.getAnimatedSprite(), nullptr);
    EXPECT_EQ(sixth.getAnimatedSpriteHidden()->getParent(), nullptr);

    // The next table builds its own pack.
    seat(1);
    f.loadCartas();
    // Still 40 and not 80: the old pack is replaced, not added to.
    EXPECT_EQ(s.deck.size(), 40u);
}

TEST_F(ControllerSetup, FramesByPatternWithAGapForAMissingOne) {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("brm-03.png");
    const ZMFrameList frames = f.getSFrames("brm-%02d.png", 27);
    // The list keeps its full length, so an index still equals the frame number after the gap.
    ASSERT_EQ(frames.size(), 27u);
    EXPECT_EQ(frames[3].get(), nullptr);
    EXPECT_EQ(frames[0].get(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("brm-00.png"));
    EXPECT_EQ(frames[26].get(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("brm-26.png"));
    // Rules out that the comparison above passed merely because both sides were null.
    EXPECT_NE(frames[26].get(), nullptr);
    // A pattern that takes no integer names no frame.
    const ZMFrameList bad = f.getSFrames("brm-%s-%s.png", 2);
    // The list still has the requested length, with null entries.
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].get(), nullptr);
}

TEST_F(ControllerSetup, CountLabelsBackToRest) {
    startUp();
    engine::Label* two = s.countLabels[1].get();
    two->setVisible(true);
    two->setScale(2);
    two->setOpacity(90);
    bool fired = false;
    // Left pending on purpose: the reset has to cancel it as well as restore the look. It would
    // fire after 0.5 seconds, so advancing by 1 below would reveal it.
    two->scheduleOnce([&fired](float) { fired = true; }, 0.5f, "pending");
    f.initStrNumbers();
    EXPECT_FALSE(two->isVisible());
    // At rest the scale is 0, while the opacity is back at full.
    EXPECT_FLOAT_EQ(two->getScale(), 0);
    EXPECT_EQ(two->getOpacity(), 255);
    harness.advance(1);
    EXPECT_FALSE(fired);
}

}  // namespace
