// The computer table's set-up over the launched game: seats from the stored choice, the
// dealing sound, the first turn after the dealer, and the four opening cards.

#include "engine/audio_engine.h"
#include "engine/effect_manager.h"
#include "engine/screenshot.h"
#include "game/modes/launched_game.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardSprite.h"
#include "base/ZMCardZone.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMTableView.h"
#include "engine/user_default.h"

#include <algorithm>
#include <set>

namespace modes_test {
namespace {

// An effect that notes how far it was moved and where it was drawn.
class EffectProbe : public engine::Node {
public:
    // Sums the frame times, so the total does not depend on how many frames the time was split
    // into.
    void update(float dt) override { moved += dt; }
    // Draws nothing itself. The order is noted during the visit because the test never sets one on
    // the probe.
    void visit(engine::Renderer&, const engine::AffineTransform&) override {
        ++draws;
        drawnAt = getGlobalZOrder();
    }
    float moved = 0;
    int draws = 0;
    // Starts at a value that no test expects, so a probe that was never drawn cannot pass.
    float drawnAt = -1;
};

class TableSetup : public LaunchedGame {
protected:
    void SetUp() override {
        LaunchedGame::SetUp();
        useList({computerEntry(2, 0, 0)});
        ASSERT_NE(launch(1), nullptr);
    }

    // A new table pushed over the menu without going through the game list.
    RondaCPUScene* pushTable() {
        // The push is followed by an advance of zero time, which lets the new scene take over
        // before the running table is read.
        engine::Director::getInstance()->pushScene(RondaCPUScene::createScene());
        harness->advance(0);
        return runningTable();
    }

    // Undoes pushTable. Loops call it on each pass so that tables do not pile up over the menu.
    void leaveTable() {
        ZMFunctions::getInstance()->backMenu();
        harness->advance(0);
    }

    static ZMShared& shared() { return *ZMShared::getInstance(); }
};

TEST_F(TableSetup, TheStoredChoiceSeatsTwoToFour) {
    // Never stored first, then what the game list or the settings store.
    const std::pair<std::optional<int>, int> cases[] = {{std::nullopt, 2}, {3, 3}, {4, 4}, {2, 2}, {9, 4}};
    // The case without a stored value must come first, because each later pass leaves its number
    // in the preferences. A stored 9 is limited to 4 seats.
    for (const auto& [stored, seats] : cases) {
        SCOPED_TRACE(stored.value_or(0));
        if (stored) ZMSharedPrefs::storeInteger("nbusers", *stored);
        ASSERT_NE(pushTable(), nullptr);
        EXPECT_EQ(shared().players.size(), static_cast<std::size_t>(seats));
        // This count leaves one seat out: with three players it is 2.
        EXPECT_EQ(shared().playerCount, seats - 1);
        EXPECT_EQ(shared().tableLayer, runningTable());
        EXPECT_EQ(shared().currentScene, engine::Director::getInstance()->getRunningScene());
        leaveTable();
    }
}

TEST_F(TableSetup, TheDealingSoundFollowsTheSetting) {
    for (bool on : {true, false}) {
        engine::UserDefault::getInstance()->setBoolForKey("sndeffects", on);
        // Drops the requests of the previous pass; otherwise the sound recorded with the setting
        // on would still be found with it off.
        engine::AudioEngine::getInstance()->clearRecordedRequests();
        pushTable();
        const auto& requests = engine::AudioEngine::getInstance()->recordedRequests();
        const bool dealt = std::any_of(requests.begin(), requests.end(), [](const engine::AudioRequest& r) {
            return r.kind == engine::AudioRequest::Kind::PlayEffect && r.path == "snds/mp3/dispatch.mp3";
        });
        EXPECT_EQ(dealt, on);
        leaveTable();
    }
}

TEST_F(TableSetup, TheSeatAfterTheDealerPlaysFirst) {
    ZMSharedPrefs::storeInteger("nbusers", 4);
    std::set<int> dealers;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // A fixed seed per table makes the drawn dealer repeatable. With four seats, dealer 1
        // gives the first turn to seat 2, and dealer 3 wraps round to seat 0.
        ZMRandom::seedCRand(seed);
        pushTable();
        const ZMShared& s = shared();
        dealers.insert(s.dealerIndex);
        EXPECT_EQ(s.currentIndex, (s.dealerIndex + 1) % 4) << "seed " << seed;
        EXPECT_TRUE(s.players[s.currentIndex]->isMayMove()) << "seed " << seed;
        leaveTable();
    }
    EXPECT_TRUE(dealers.count(3)) << "the last seat deals: seat 0 comes next";
    EXPECT_GT(dealers.size(), 1u) << "the dealer is drawn";
}

TEST_F(TableSetup, EveryFrameMovesTheTableEffectsAndDrawsThemWithTheTable) {
    RondaCPUScene* table = pushTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(shared().effectManager);
    // Set to a number unlike the default, so the probe can only report 3 if the order came from
    // the table.
    table->setGlobalZOrder(3);
    // Holds a reference of its own, since the probe is still read after the table has gone.
    const engine::RefPtr<EffectProbe> probe(engine::makeAutoreleased<EffectProbe>());
    shared().effectManager->addEffect(probe.get());

    harness->advance(0.5);
    EXPECT_NEAR(probe->moved, 0.5, 1e-3) << "the table advances its effects by every frame's time";
    ASSERT_TRUE(engine::renderToSurface());
    // The count covers the half second above too, so advancing time alone must not draw the
    // effect.
    EXPECT_EQ(probe->draws, 1) << "drawn once with the table's frame";
    EXPECT_EQ(probe->drawnAt, 3) << "at the table layer's drawing order";

    leaveTable();
    const float movedAtLeaving = probe->moved;
    harness->advance(0.5);
    EXPECT_EQ(probe->moved, movedAtLeaving) << "a table that has gone moves nothing";
    // The manager is shared and still there after the table has left, so the probe has to be taken
    // out by hand.
    shared().effectManager->removeEffect(probe.get());
}

TEST_F(TableSetup, TheOpeningCardsAreOfFourRanksAndThePassedOverStayInOrder) {
    ASSERT_NE(pushTable(), nullptr);
    ZMShared& s = shared();
    // Back to a full stock whose top ranks are 5 5 7 5 3 3 7 1.
    for (ZMCardZone* zone : s.zones) zone->setRondaCardContainer(nullptr);
    // Pushing the table has already dealt opening cards, so the slots, the card flags and the
    // table list are all emptied before dealing again.
    for (ZMCardBean* card : s.tableCards) card->setInTable(false);
    s.tableCards.clear();
    std::vector<ZMCardBean*> top;
    // The deal takes the first card of each new rank: 5, 7, 3 and 1 at positions 0, 2, 4 and 7.
    // The repeats at 1, 3, 5 and 6 are passed over and must then lead the stock in that order.
    for (int rank : {5, 5, 7, 5, 3, 3, 7, 1}) {
        // Skips cards already picked, so the three fives are three different cards.
        auto it = std::find_if(s.deck.begin(), s.deck.end(), [&](ZMCardBean* c) {
            return c->getCode() == rank && std::find(top.begin(), top.end(), c) == top.end();
        });
        ASSERT_NE(it, s.deck.end());
        top.push_back(*it);
    }
    s.stock = top;
    for (ZMCardBean* card : s.deck)
        if (std::find(top.begin(), top.end(), card) == top.end()) s.stock.push_back(card);

    ronda::rules::MatchSetup setup;
    setup.seats.assign(s.players.size(), ronda::rules::SeatKind::Computer);
    setup.seats[0] = ronda::rules::SeatKind::Local;
    // The match gets its cards in the same order as the shared stock, so the rules and the card
    // objects on the table describe one and the same deal.
    for (const ZMCardBean* card : s.stock) setup.stock.push_back(ronda::view::cardOf(*card));
    ZMFunctions::getInstance()->startCoreMatch(setup);

    ASSERT_EQ(s.tableCards.size(), 4u);
    EXPECT_EQ(s.tableCards, (std::vector<ZMCardBean*>{top[0], top[2], top[4], top[7]}));
    ASSERT_GE(s.stock.size(), 4u);
    EXPECT_EQ(std::vector<ZMCardBean*>(s.stock.begin(), s.stock.begin() + 4),
              (std::vector<ZMCardBean*>{top[1], top[3], top[5], top[6]}));
    // A set drops duplicates, so four entries at the end prove that no two cards share a slot.
    std::set<ZMCardZone*> slots;
    for (ZMCardBean* card : s.tableCards) {
        auto zone = std::find_if(s.zones.begin(), s.zones.end(),
                                 [card](const ZMCardZone* z) { return z->getRondaCardContainer() == card; });
        ASSERT_NE(zone, s.zones.end());
        slots.insert(*zone);
        const ZMCardSprite* face = card->getAnimatedSprite();
        // The sprite on show must be the very object that the card keeps as its hidden one, not a
        // copy.
        ASSERT_EQ(face, card->getAnimatedSpriteHidden());
        EXPECT_TRUE(face->isVisible());
        EXPECT_TRUE(card->isInTable());
        EXPECT_EQ(face->getParent(), s.rootLayer(5));
        EXPECT_EQ(face->getTag(), 2016);
        EXPECT_EQ(face->getPosition(), engine::Vec2((*zone)->getZoneX(), (*zone)->getZoneY()));
    }
    EXPECT_EQ(slots.size(), 4u);
}

TEST_F(TableSetup, ReloadingPutsEveryCardToRestAndShufflesWithTheClockSeed) {
    ASSERT_NE(pushTable(), nullptr);
    ASSERT_FALSE(playToResult().empty());  // cards flown, turned and taken all over the table
    ZMShared& s = shared();
    // With the clock fixed, the seed computed here and the one used inside reloadCards are the
    // same, which makes the shuffle predictable.
    ZMRandom::setClock([] { return std::int64_t{1234567}; });
    // Works on a copy taken before the reload, so the deck handed to reloadCards is still in its
    // own order.
    std::vector<ZMCardBean*> expected = s.deck;
    ZMRandom::shuffleFromFront(expected, ZMRandom::clockSeed());

    ZMFunctions::getInstance()->reloadCards(s.deck);
    EXPECT_EQ(s.stock, expected);
    EXPECT_TRUE(s.tableCards.empty());
    for (const ZMCardBean* card : s.deck) {
        EXPECT_EQ(card->getAnimatedSprite(), nullptr);
        // Both sprites of a card must be back in the same resting state, whichever of them was
        // last shown during the match.
        for (const ZMCardSprite* sprite : {card->getAnimatedSpriteVerso(), card->getAnimatedSpriteHidden()}) {
            ASSERT_NE(sprite, nullptr);
            EXPECT_FALSE(sprite->isVisible());
            EXPECT_EQ(sprite->getPosition(), engine::Vec2(100, 200));
            EXPECT_EQ(sprite->getRotation(), 0);
            EXPECT_EQ(sprite->getScaleX(), 1);
            EXPECT_EQ(sprite->getLocalZOrder(), 1);
        }
    }
}

}  // namespace
}  // namespace modes_test
