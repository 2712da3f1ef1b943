// The table's sounds, music and cockroach.

#include "play_table.h"

#include "table/AdmobHelper.h"
#include "engine/image.h"
#include "engine/label.h"
#include "table/ZMSoundEffects.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardZone.h"
#include "base/ZMPlayerBean.h"

#include <SDL2/SDL_image.h>

#include <filesystem>

namespace ronda::testing {
namespace {

// Turns short names into the full paths the audio engine records: "draw" becomes
// snds/mp3/draw.mp3. The folder is fixed, so these expectations hold only while soundExt is "mp3".
std::vector<std::string> sounds(std::initializer_list<const char*> lines) {
    std::vector<std::string> paths;
    for (const char* line : lines) paths.push_back(std::string("snds/mp3/") + line + ".mp3");
    return paths;
}

TEST(TableSounds, EachLinePlaysOnceAndOnlyWhileSoundEffectsAreOn) {
    struct Case {
        const char* name;
        bool on;
        bool darba;  // seat 1 has just laid the 5 that seat 0 takes; else a 4 takes 4 and 5 (a missa)
        const char* pid;
        std::vector<std::string> played;  // until the chain is credited
    };
    const Case cases[] = {
        {"a darba", true, true, "me", sounds({"darba", "hawahed", "draw", "draw"})},
        {"a darba by the character", true, true, "Zorbat", sounds({"darba", "zorbat/_ha_wa7d", "draw", "draw"})},
        {"a missa: the throw, the follow-on, the flight, then the missa lines", true, false, "me",
         sounds({"draw", "draw", "draw", "missa", "_broom"})},
        {"a darba with sound effects off", false, true, "me", {}},
        {"a missa with sound effects off", false, false, "me", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(2);
        ZMFunctions::sndeffects = c.on;
        t.seat(0)->setPid(c.pid);
        // The card played is a bastos1, the cards on the table are oros1. In a darba the 5 meets
        // the 5 in slot 4 and the 11 in slot 5 stays; in a missa the 4 takes the 4, then the 5,
        // and the table is bare.
        const int played = c.darba ? 5 : 4;
        t.lay(4, t.card(played, "oros1"));
        // Marks the 5 in slot 4 as the card seat 1 laid last; without this, taking it would not be
        // the darba the case is about.
        if (c.darba) t.seat(1)->setLastCardContainer(t.s.zones[4]->getRondaCardContainer());
        t.lay(5, t.card(c.darba ? 11 : 5, "oros1"));  // after a darba an 11 stays: no missa
        t.give(0, {t.card(played), t.card(1, "copas1")});
        // Seat 1 holds only a 2, so it cannot answer the 5 and the chain ends with seat 0's award.
        t.give(1, {t.card(2, "copas1")});

        t.play(0, t.card(played));
        // The score changes when the chain is credited, which closes the list of expected sounds.
        // A frame step of 0 jumps from event to event, and the extra hundredth of a second lets
        // whatever is due at that same moment run too.
        ASSERT_TRUE(t.harness.advanceUntil([&] { return t.seat(0)->getScore() > 0; }, 10, 0));
        t.harness.advance(0.01);
        EXPECT_EQ(PlayTable::effectsPlayed(), c.played);

        if (!(c.on && c.darba)) continue;
        // This list also holds the stop requests, which effectsPlayed() filters out, so the order
        // of stop and announcement can only be seen here.
        const auto& requests = engine::AudioEngine::getInstance()->recordedRequests();
        const auto announced = std::find_if(requests.begin(), requests.end(),
                                            [&](const engine::AudioRequest& r) { return r.path == c.played[0]; });
        ASSERT_NE(announced, requests.end());
        // If the announcement were the first request, std::prev below would step before the start
        // of the list.
        ASSERT_NE(announced, requests.begin());
        EXPECT_EQ(std::prev(announced)->kind, engine::AudioRequest::Kind::StopAllEffects)
            << "the other sounds stop before the darba is announced";
    }
}

// A line is played from the sound folder in use when it plays, and only while sound effects
// are on, however often it played before.
TEST(TableSounds, ALinePlaysFromTheSoundFolderInUse) {
    PlayTable t(2);
    // soundExt lives in the shared state and outlasts this table, and PlayTable's destructor does
    // not put it back, so the test does it by hand. The sndeffects flag needs no such care: the
    // destructor restores it.
    const std::string kept = t.s.soundExt;
    ZMFunctions::sndeffects = true;
    engine::AudioEngine::getInstance()->clearRecordedRequests();
    // A line again, another, and the first again: each time its own path in the folder of now.
    for (const char* ext : {"mp3", "ogg", "mp3"}) {
        t.s.soundExt = ext;
        ZMSoundEffects::play(ZMSoundEffects::kDraw);
        ZMSoundEffects::play(ZMSoundEffects::kZorbatHawahed);
        ZMSoundEffects::play(ZMSoundEffects::kZorbatHawahed);
        ZMSoundEffects::play(ZMSoundEffects::kDraw);
    }
    // The thirteenth request comes with effects off and must leave no trace: the expected list has
    // 3 folders times 4 lines, 12 paths.
    ZMFunctions::sndeffects = false;
    ZMSoundEffects::play(ZMSoundEffects::kDraw);
    t.s.soundExt = kept;
    std::vector<std::string> expected;
    for (const char* ext : {"mp3", "ogg", "mp3"})
        for (const char* line : {"draw", "zorbat/_ha_wa7d", "zorbat/_ha_wa7d", "draw"})
            expected.push_back(std::string("snds/") + ext + "/" + line + "." + ext);
    EXPECT_EQ(PlayTable::effectsPlayed(), expected);
}

TEST(TableSounds, TheDealingSoundFollowsTheStoredSetting) {
    // The stored setting and the controller's copy disagree in both cases, so the outcome shows
    // which one is read: stored on with the copy off plays, stored off with the copy on stays
    // silent.
    const struct {
        bool stored, copy;
        std::vector<std::string> played;
    } cases[] = {{true, false, sounds({"dispatch"})}, {false, true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayTable t(2);
        engine::UserDefault::getInstance()->setBoolForKey("sndeffects", c.stored);
        ZMFunctions::sndeffects = c.copy;
        ZMSoundEffects::playDispatch();
        EXPECT_EQ(PlayTable::effectsPlayed(), c.played);
    }
}

TEST(TableMusic, PlaysOneOfSixTracksWhenMusicAndTheRemoteSwitchAllowIt) {
    // Device seeds whose draw is a track (1-6) and one whose draw is silence (7-10).
    std::uint32_t trackSeed = 0, silentSeed = 0;
    int track = 0;
    // Looks for the first seed of each kind instead of naming fixed ones. The bound of 1000 ends
    // the search if one kind never turns up, and the assertion after the loop then reports it.
    for (std::uint32_t seed = 1; (trackSeed == 0 || silentSeed == 0) && seed < 1000; ++seed) {
        ZMRandom::setDeviceSeed([seed] { return seed; });
        const int draw = ZMRandom::musicTrackDraw();
        // The track number is kept together with its seed, because the expected file name below is
        // built from it; a later seed may draw another track.
        if (draw <= 6 && trackSeed == 0) {
            trackSeed = seed;
            track = draw;
        }
        if (draw > 6 && silentSeed == 0) silentSeed = seed;
    }
    ASSERT_TRUE(trackSeed != 0 && silentSeed != 0);

    using Kind = engine::AudioRequest::Kind;
    const struct {
        const char* name;
        bool music, remote;
        std::uint32_t seed;
        bool plays;
    } cases[] = {
        {"music on, remote switch on, a track drawn", true, true, trackSeed, true},
        {"silence drawn", true, true, silentSeed, false},
        {"music off", false, true, trackSeed, false},
        {"the remote switch off", true, false, trackSeed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case clears the recorded requests, so what is found after playMsc()
        // comes from that call. Its destructor also resets the switch source, the device seed and
        // the music flag, which is why they are set after it is built.
        PlayTable t(2);
        ZMFunctions::msceffects = c.music;
        ZMEffectSwitches::setEnableBgMusicSource([remote = c.remote] { return remote; });
        ZMRandom::setDeviceSeed([seed = c.seed] { return seed; });
        t.f.playMsc();
        const auto& requests = engine::AudioEngine::getInstance()->recordedRequests();
        if (c.plays) {
            // Stops the test here if the count differs, since the next lines index both requests.
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[0].kind, Kind::PlayMusic);
            EXPECT_EQ(requests[0].path, "msc/" + std::to_string(track) + ".mp3");
            EXPECT_TRUE(requests[0].loop);
            EXPECT_EQ(requests[1].kind, Kind::SetMusicVolume);
            EXPECT_FLOAT_EQ(requests[1].volume, AdmobHelper::getMusicVolume()) << "the remote volume";
        } else {
            EXPECT_TRUE(requests.empty());
        }
    }
}

// A C-library seed whose first draw sends the cockroach across (one in 77).
unsigned cockroachSeed() {
    // Has no upper bound: it returns at the first seed whose draw leaves remainder 7. The search
    // uses up that draw, so a caller must seed again with the result before the code under test
    // draws.
    for (unsigned seed = 1;; ++seed) {
        ZMRandom::seedCRand(seed);
        if (ZMRandom::cRand() % 77 == 7) return seed;
    }
}

TEST(Cockroach, RunsAcrossAndIsWorthAPointWhenCaught) {
    const unsigned lucky = cockroachSeed();
    struct Case {
        const char* name;
        bool caught;
        std::vector<int> points;
    };
    const Case cases[] = {{"caught on its way", true, {1}}, {"left to run off", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(2);
        engine::Sprite* cockroach = t.s.cockroachSprite.get();
        ASSERT_TRUE(cockroach);
        // Seeded right before the call, after the table is built, so that the winning draw is the
        // one animateCafards() gets.
        ZMRandom::seedCRand(lucky);
        t.f.animateCafards();
        ASSERT_TRUE(cockroach->isVisible());
        // The run starts out of sight: with a visible width of 480, x is 580, which is 100 past
        // the right edge.
        EXPECT_EQ(cockroach->getPosition(), engine::Vec2(t.s.visibleWidth + 100, 270));
        t.f.animateCafards();  // already running: no second run
        t.harness.advance(3);
        const engine::Vec2 at = cockroach->getPosition();
        EXPECT_TRUE(at.x < t.s.visibleWidth && at.x > 0) << "crossing the table";
        if (c.caught) {
            // The middle of the sprite in its own coordinates, turned into world coordinates, so
            // the tap hits it wherever the run has brought it and whatever its anchor or rotation.
            const engine::Vec2 centre = cockroach->convertToWorldSpace(
                {cockroach->getContentSize().width * 0.5f, cockroach->getContentSize().height * 0.5f});
            t.harness.tap(centre);
            EXPECT_FALSE(cockroach->isVisible());
        } else {
            // With the 3 seconds above this makes 7.6 since the start, by when the run must be
            // over: hidden, 100 past the left edge, and with no action left running on the sprite.
            t.harness.advance(4.6);
            EXPECT_FALSE(cockroach->isVisible());
            EXPECT_EQ(cockroach->getPosition(), engine::Vec2(-100, 150));
            EXPECT_EQ(cockroach->getNumberOfRunningActions(), 0u);
        }
        // A missed cockroach must leave the list of awards empty, not add an award of 0; a caught
        // one adds a single 1, and the score agrees with the list.
        EXPECT_EQ(t.seat(0)->getPoints(), c.points);
        EXPECT_EQ(t.seat(0)->getScore(), c.caught ? 1 : 0);
    }
}

TEST(Cockroach, StaysAwayWhenSwitchedOffOrInACompetition) {
    const unsigned lucky = cockroachSeed();
    const struct {
        const char* name;
        // Each case blocks the run by one condition and leaves the other favourable. The lucky
        // seed rules out chance, so a hidden cockroach is the work of that condition.
        bool effect, competition;
    } cases[] = {{"the cockroach effect off", false, false}, {"a competition match", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(2);
        engine::UserDefault::getInstance()->setBoolForKey("cafardeffect", c.effect);
        ZMEffectSwitches::setCompetitionActiveSource([competition = c.competition] { return competition; });
        ZMRandom::seedCRand(lucky);
        t.f.animateCafards();
        EXPECT_FALSE(t.s.cockroachSprite->isVisible());
    }
}

// A C-library seed whose first draw is, or is not, the tray's one in eight.
unsigned trayDrawSeed(bool tray) {
    // The comparison with the flag serves both searches: with true it stops at a remainder of 6,
    // with false at any other remainder.
    for (unsigned seed = 1;; ++seed) {
        ZMRandom::seedCRand(seed);
        if ((ZMRandom::cRand() % 8 == 6) == tray) return seed;
    }
}

TEST(TableEffects, TheTeaTraySitsBesideTheTableOnOneTableInEight) {
    struct Case {
        const char* name;
        int seats;
        int dealer;
        bool drawn;
        engine::Vec2 anchor;
    };
    const Case cases[] = {
        {"two seats: left of the table", 2, 1, true, {1, 0.5f}},
        {"four seats, seat 1 deals: in the bottom-left corner", 4, 1, true, {0, 0}},
        {"four seats, seat 2 deals: in the bottom-left corner", 4, 2, true, {0, 0}},
        {"four seats, another dealer: beside the top badge", 4, 3, true, {0, 1}},
        {"not drawn", 2, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(c.seats);
        // The package holds no images, so the test writes its own picture into the writable
        // directory, which PlayTable made the search path. Without it there would be no tray
        // picture to load.
        const std::filesystem::path tray = std::filesystem::path(t.harness.writableDirectory()) / "img/siniyaatay.png";
        std::filesystem::create_directories(tray.parent_path());
        ASSERT_EQ(IMG_SavePNG(engine::createImage(40, 30).get(), tray.c_str()), 0);
        t.s.dealerIndex = c.dealer;
        // The helper leaves the generator one draw on, so the seed it returns is set again just
        // before drawSiniya() draws.
        ZMRandom::seedCRand(trayDrawSeed(c.drawn));
        t.f.drawSiniya();

        const auto& decorations = t.s.rootLayer(1)->getChildren();
        ASSERT_EQ(decorations.size(), c.drawn ? 1u : 0u);
        // With no tray the list is empty and front() must not be called.
        if (!c.drawn) continue;
        const engine::Node* placed = decorations.front();
        EXPECT_EQ(placed->getAnchorPoint(), c.anchor);
        // Two seats: one card width left of the table's edge and halfway up, 160 of the 320. The
        // anchor {1, 0.5} puts the tray's right edge there.
        engine::Vec2 expected{static_cast<float>(t.s.tableLeft) - t.s.cardWidth, t.s.visibleHeight * 0.5f};
        // With four seats the tray keeps clear of the dealer's pile, which lies by the top
        // score box or in the top-right corner when seat 2 or seat 1 deals.
        if (c.seats == 4 && (c.dealer == 1 || c.dealer == 2)) {
            expected = {0, 0};
        } else if (c.seats == 4) {
            const engine::Sprite* badge2 = t.seat(2)->getScoreSprite();
            // 20 beyond the width of seat 2's score box, at the top edge; with the anchor {0, 1}
            // the tray hangs down from that point.
            expected = {badge2->getPositionX() + badge2->getContentSize().width + 20, t.s.visibleHeight};
        }
        EXPECT_EQ(placed->getPosition(), expected);
    }
}

// The shared tree outlives the tables: a new table's draw takes away the tray of the last.
TEST(TableEffects, ANewTableTakesAwayTheTrayOfTheLast) {
    PlayTable t(2);
    const std::filesystem::path tray = std::filesystem::path(t.harness.writableDirectory()) / "img/siniyaatay.png";
    std::filesystem::create_directories(tray.parent_path());
    ASSERT_EQ(IMG_SavePNG(engine::createImage(40, 30).get(), tray.c_str()), 0);
    // Three draws in a row that bring a tray must still leave one, not three, and the last draw,
    // which brings none, must clear it.
    for (bool drawn : {true, true, true, false}) {
        ZMRandom::seedCRand(trayDrawSeed(drawn));
        t.f.drawSiniya();
        EXPECT_EQ(t.s.rootLayer(1)->getChildren().size(), drawn ? 1u : 0u);
    }
}

TEST(TableEffects, CleaningHidesTheEffectSpritesAndResetsTheCountLabels) {
    PlayTable t(2);
    // Everything is first put into the opposite state, otherwise the checks could pass without
    // cleanTagEffects() doing anything.
    t.s.broomSprite->setVisible(true);
    t.s.cockroachSprite->setVisible(true);
    for (const auto& label : t.s.countLabels) {
        label->setVisible(true);
        label->setScale(2);
    }
    t.f.cleanTagEffects();
    EXPECT_FALSE(t.s.broomSprite->isVisible());
    EXPECT_FALSE(t.s.cockroachSprite->isVisible());
    for (const auto& label : t.s.countLabels) {
        EXPECT_FALSE(label->isVisible());
        EXPECT_EQ(label->getScale(), 0);
    }
}

}  // namespace
}  // namespace ronda::testing
