// Dealing on a seated table: who gets which cards, when the first seat may move, where the
// cards rest, the ronda/tringa of the new hands, the dealer's pile, the online deal order.

#include "base/ZMShared.h"
#include "engine/progress_timer.h"
#include "engine/texture_cache.h"
#include "game/play/table_fixture.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardSprite.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMPlaythrough.h"
#include "rules/decisions/hand_layout.h"

#include <gtest/gtest.h>

namespace ronda::play_test {
namespace {

ZMShared& shared() { return *ZMShared::getInstance(); }
ZMFunctions& controller() { return *ZMFunctions::getInstance(); }

class Dealing : public testing::Test {
protected:
    // Seats `seats`, makes `dealer` deal, and puts `names` on top of the stock (the rest of
    // the pack follows in pack order).
    void prepare(int seats, int dealer, std::string_view names) {
        table.seat(seats);
        ZMShared& s = shared();
        s.dealerIndex = dealer;
        std::vector<ZMCardBean*> top = TableFixture::cards(names);
        for (ZMCardBean* card : top) std::erase(s.stock, card);
        s.stock.insert(s.stock.begin(), top.begin(), top.end());
        ZMPlaythrough::install(&log);
    }

    std::vector<ZMCardBean*> hand(int seat) { return shared().players[seat]->getCards(); }

    TableFixture table;
    ZMPlaythrough::Recorder log;
};

TEST_F(Dealing, TheSeatAfterTheDealerMovesOnceTheLastCardLands) {
    const struct {
        int dealer;
        int first;
        bool computerPlaysAfterOneSecond;
    } cases[] = {{1, 0, false}, {0, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dealer);
        prepare(2, c.dealer, "1o 2o 3o 4b 5b 6b");
        arrangeCoreMatch(0);  // every hand is empty: the core deals
        ZMShared& s = shared();
        EXPECT_EQ(s.currentIndex, c.first);
        EXPECT_EQ(hand(0), TableFixture::cards("1o 2o 3o"));
        EXPECT_EQ(hand(1), TableFixture::cards("4b 5b 6b"));
        EXPECT_EQ(s.stock.size(), 40u - 6);

        table.harness().advance(0.49);
        EXPECT_FALSE(s.players[c.first]->isMayMove()) << "before the last card lands";
        table.harness().advance(0.02);
        EXPECT_TRUE(s.players[c.first]->isMayMove());
        EXPECT_FALSE(s.players[1 - c.first]->isMayMove());

        table.harness().advance(0.98);  // 1.49 s
        EXPECT_EQ(hand(1).size(), 3u);
        table.harness().advance(0.02);  // 1.51 s: the computer's first move is 1 s after the landing
        EXPECT_EQ(hand(1).size(), c.computerPlaysAfterOneSecond ? 2u : 3u);
        EXPECT_EQ(hand(0).size(), 3u);
    }
}

// The hand starts on the table's clock: card flights stopped early (or cards without a
// picture) still let the first seat move when the hand has landed.
TEST_F(Dealing, StoppedFlightsStillStartTheHand) {
    prepare(2, 1, "1o 2o 3o 4b 5b 6b");
    arrangeCoreMatch(0);  // every hand is empty: the core deals
    ZMShared& s = shared();
    for (ZMPlayerBean* seat : s.players)
        for (ZMCardBean* card : seat->getCards()) card->getAnimatedSprite()->stopAllActions();
    table.harness().advance(0.49);
    EXPECT_FALSE(s.players[0]->isMayMove());
    table.harness().advance(0.02);
    EXPECT_TRUE(s.players[0]->isMayMove());
}

TEST_F(Dealing, CardsFlyToTheirHomesFaceUpForTheLocalPlayerOnly) {
    prepare(4, 3, "1o 2o 3o 4b 5b 6b 7c 10c 11c 12e 1e 2e");
    arrangeCoreMatch(0);  // every hand is empty: the core deals
    table.harness().advance(0.5);
    ZMShared& s = shared();
    for (int seat = 0; seat < 4; ++seat) {
        ZMPlayerBean* player = s.players[seat];
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "seat " << seat << " card " << i);
            const ZMCardBean* card = player->getCards()[i];
            const rules::CardHome home =
                rules::cardHome(player->getZmposition(), i, player->getpX(), player->getpY(), s.cardWidth);
            const engine::Node* shown = card->getAnimatedSprite();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->getParent(), s.rootLayer(3));
            EXPECT_EQ(shown->getPosition(), (engine::Vec2{home.x, home.y}));
            EXPECT_TRUE(shown->isVisible());
            EXPECT_FLOAT_EQ(shown->getScale(), 1);
            EXPECT_EQ(shown, seat == 0 ? static_cast<engine::Node*>(card->getAnimatedSpriteHidden())
                                       : static_cast<engine::Node*>(card->getAnimatedSpriteVerso()));
            EXPECT_EQ(shown->getRotation(), home.turned ? 90 : 0);
            if (seat != 0) EXPECT_FALSE(card->getAnimatedSpriteHidden()->isVisible());
        }
    }
    EXPECT_TRUE(s.players[0]->isMayMove());
    EXPECT_EQ(s.currentIndex, 0);
}

TEST_F(Dealing, NewHandsShowTheirRondaOrTringa) {
    prepare(3, 2, "5o 5b 5c 7o 3b 7c 1o 2o 4o");
    arrangeCoreMatch(0);  // every hand is empty: the core deals
    ZMShared& s = shared();
    const struct {
        int seat;
        int ronda;
        int tringa;
    } expected[] = {{0, 0, 5}, {1, 7, 0}, {2, 0, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.seat);
        EXPECT_EQ(s.players[e.seat]->getRonda(), e.ronda);
        EXPECT_EQ(s.players[e.seat]->getTringa(), e.tringa);
    }
    EXPECT_NE(log.text().find("hand seat=0 cards=5o 5b 5c tringa=5\n"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("hand seat=1 cards=7o 3b 7c ronda=7\n"), std::string::npos) << log.text();
}

TEST_F(Dealing, NoHandWhileAnySeatHoldsACard) {
    prepare(2, 1, "");
    table.giveHand(1, "4b");
    const std::size_t stock = shared().stock.size();
    arrangeCoreMatch(0);  // a hand is held: the core deals nothing
    EXPECT_EQ(shared().stock.size(), stock);
    EXPECT_TRUE(hand(0).empty());
    EXPECT_EQ(hand(1), TableFixture::cards("4b"));
}

TEST_F(Dealing, ThePileShowsTheLastHandThenGoes) {
    prepare(2, 1, "");
    ZMShared& s = shared();
    s.stock.resize(18);  // three hands of two seats
    auto* textures = engine::TextureCache::getInstance();
    const struct {
        const char* picture;  // null: hidden
    } afterHand[] = {{"img/versomore_2.png"}, {"img/versolast_2.png"}, {nullptr}};
    for (const auto& expected : afterHand) {
        arrangeCoreMatch(0);  // every hand is empty: the core deals
        SCOPED_TRACE(s.stock.size());
        ASSERT_NE(s.dealerPile, nullptr);
        EXPECT_EQ(s.dealerPile->getParent(), s.rootLayer(2));
        if (expected.picture) {
            EXPECT_TRUE(s.dealerPile->isVisible());
            EXPECT_EQ(s.dealerPile->getTexture(), textures->addImage(expected.picture));
        } else {
            EXPECT_FALSE(s.dealerPile->isVisible());
        }
        table.harness().advance(0.5);
        for (ZMPlayerBean* seat : s.players) seat->getCards().clear();
    }
}

TEST_F(Dealing, ThePileLiesBesideTheDealersBadgeAndOnlyTheDealersBarShows) {
    prepare(4, 0, "");
    ZMShared& s = shared();
    for (int dealer = 0; dealer < 4; ++dealer) {
        SCOPED_TRACE(dealer);
        s.dealerIndex = dealer;
        controller().dealerCardsVerso();
        const engine::Size pile = s.dealerPile->getContentSize();
        // 5 points clear of the score box's edge, or on the right of the picture's, inside the
        // screen.
        const engine::Rect b = s.players[dealer]->getScoreSprite()->getBoundingBox();
        const engine::Rect picture = s.players[dealer]->getAvatar()->getBoundingBox();
        const struct {
            engine::Vec2 at;
            float rotation;
        } expected[] = {
            {{b.minX() - 5 - pile.width * 0.5f, pile.height * 0.5f}, 0},                      // bottom
            {{s.visibleWidth - pile.height * 0.5f, picture.maxY() + 5 + pile.width * 0.5f}, -90},  // right
            {{b.maxX() + 5 + pile.width * 0.5f, s.visibleHeight - pile.height * 0.5f}, 0},    // top
            {{pile.height * 0.5f, b.minY() - 5 - pile.width * 0.5f}, -90},                    // left
        };
        EXPECT_EQ(s.dealerPile->getPosition(), expected[dealer].at);
        EXPECT_EQ(s.dealerPile->getRotation(), expected[dealer].rotation);
        EXPECT_TRUE(s.dealerPile->isVisible());
        for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(s.players[seat]->getBarhand()->isVisible(), seat == dealer);
    }
}

TEST_F(Dealing, ANewTableShowsOnlyItsOwnPile) {
    prepare(2, 1, "");
    arrangeCoreMatch(0);  // dealt on the core; the match is left with its pile showing
    prepare(3, 0, "");
    arrangeCoreMatch(0);  // every hand is empty: the core deals
    const ZMShared& s = shared();
    ASSERT_EQ(s.rootLayer(2)->getChildrenCount(), 1u);
    EXPECT_EQ(s.rootLayer(2)->getChildren().front(), s.dealerPile);
    EXPECT_TRUE(s.dealerPile->isVisible());
}

TEST_F(Dealing, AnEmptyStockEndsTheCycleWithTheTurnAfterTheDealer) {
    prepare(3, 1, "");
    ZMShared& s = shared();
    s.stock.clear();
    arrangeCoreMatch(0);  // every hand is empty: the core deals
    EXPECT_EQ(s.currentIndex, 2);
    EXPECT_TRUE(s.roundOver);
    for (ZMPlayerBean* seat : s.players) EXPECT_TRUE(seat->getCards().empty());
}

TEST_F(Dealing, OnlineTheDealOrderDecidesAndNoClockStarts) {
    prepare(2, 0, "1o 2o 3o 4b 5b 6b");
    ZMShared& s = shared();
    s.onlineMode = true;
    s.dealOrder = {s.players[1]->getPid(), "someone gone", s.players[0]->getPid()};
    arrangeCoreMatch(0);  // every hand is empty: the core deals
    EXPECT_EQ(hand(1), TableFixture::cards("1o 2o 3o"));
    EXPECT_EQ(hand(0), TableFixture::cards("4b 5b 6b"));
    EXPECT_EQ(s.stock.size(), 40u - 6);
    for (ZMPlayerBean* seat : s.players) EXPECT_FALSE(seat->getAvatarPrsTimer()->isVisible());
    table.harness().advance(2.5);
    EXPECT_TRUE(s.players[1]->isMayMove());
    EXPECT_EQ(hand(1).size(), 3u) << "online, no computer move";
}

}  // namespace
}  // namespace ronda::play_test
