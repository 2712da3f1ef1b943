// Scores outside the capture chain: the ronda/tringa comparison of a deal and its payment at
// once or on the announcement board, the combination badges, the last sweep and the result.

#include "play_table.h"

#include "base/LanguageManager.h"
#include "base/ZMTextDirection.h"
#include "engine/label.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardZone.h"
#include "base/ZMGameBean.h"
#include "base/ZMPlayerBean.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace ronda::testing {
namespace {

struct Combo {
    int ronda = 0;
    int tringa = 0;
};

void deal(PlayTable& t, const std::vector<Combo>& combos) {
    for (std::size_t seat = 0; seat < combos.size(); ++seat) {
        t.seat(static_cast<int>(seat))->setRonda(combos[seat].ronda);
        t.seat(static_cast<int>(seat))->setTringa(combos[seat].tringa);
    }
}

std::vector<int> winnersOf(const PlayTable& t) {
    std::vector<int> winners;
    for (const ZMPlayerBean* p : t.s.gameBean->getPlayers())
        winners.push_back(static_cast<int>(std::find(t.s.players.begin(), t.s.players.end(), p) - t.s.players.begin()));
    return winners;
}

std::vector<std::vector<int>> pointsOf(const PlayTable& t) {
    std::vector<std::vector<int>> points;
    for (ZMPlayerBean* p : t.s.players) points.push_back(p->getPoints());
    return points;
}

TEST(RondaTringa, ComparedAtTheTableAndPaidAtOnceOrLater) {
    using Points = std::vector<std::vector<int>>;
    struct Case {
        const char* name;
        std::vector<Combo> combos;
        std::string key;
        int score;
        std::vector<int> winners;
        Points paidAtOnce;
    };
    const Case cases[] = {
        {"a single ronda", {{5, 0}, {}}, "ZELMAR_RONDA", 1, {0}, {{1}, {}}},
        {"a single tringa", {{}, {0, 4}}, "ZELMAR_TRINGA", 5, {1}, {{}, {5}}},
        {"a tringa beats a higher ronda", {{0, 2}, {12, 0}}, "ZELMAR_TRINGA_RONDA", 6, {0}, {{6}, {}}},
        {"two rondas: the higher is paid at the next deal", {{11, 0}, {4, 0}}, "ZELMAR_RONDA_KBIRA", 2, {0}, {{}, {}}},
        {"two equal rondas", {{6, 0}, {6, 0}}, "ZELMAR_RONDA_SAME", 1, {1, 0}, {{}, {}}},
        {"two tringas", {{0, 3}, {0, 10}}, "ZELMAR_TRINGA_KBIRA", 10, {1}, {{}, {}}},
        {"three seats 5, 5, 3: the two fives win 2 each", {{5, 0}, {5, 0}, {3, 0}}, "ZELMAR_RONDA_KBIRA", 2, {1, 0},
         {{}, {}, {}}},
        {"three different rondas give 3 to the highest", {{4, 0}, {10, 0}, {7, 0}}, "ZELMAR_RONDA_KBIRA", 3, {1},
         {{}, {}, {}}},
        {"nobody", {{}, {}, {}, {}}, "", 0, {}, {{}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(static_cast<int>(c.combos.size()));
        deal(t, c.combos);
        t.f.tringaRondaCalcul();
        EXPECT_EQ(t.s.gameBean->getScoreType(), c.key);
        EXPECT_EQ(t.s.gameBean->getScore(), c.score);
        EXPECT_EQ(winnersOf(t), c.winners);
        EXPECT_EQ(pointsOf(t), c.paidAtOnce);
        for (std::size_t seat = 0; seat < c.paidAtOnce.size(); ++seat) {
            const int paid = c.paidAtOnce[seat].empty() ? 0 : c.paidAtOnce[seat].front();
            EXPECT_EQ(t.seat(static_cast<int>(seat))->gettScore()->getString(), std::to_string(paid));
        }
    }
}

TEST(RondaTringa, TheDeferredOutcomeIsPaidOnTheBoardBeforeTheNextHand) {
    struct Case {
        const char* name;
        std::vector<Combo> combos;
        const char* titleKey;
        bool each;  // the winners are named by the "zm_each" text
        int score;
        std::vector<int> paidSeats;
    };
    const Case cases[] = {
        {"a higher ronda", {{11, 0}, {4, 0}}, "zm_bigronda", false, 2, {0}},
        {"equal rondas", {{6, 0}, {6, 0}}, "zm_rondakifkif", true, 1, {0, 1}},
        {"a higher tringa", {{0, 3}, {0, 10}}, "zm_bigtringa", false, 10, {1}},
        {"three seats 5, 5, 3", {{5, 0}, {5, 0}, {3, 0}}, "zm_bigronda", true, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(static_cast<int>(c.combos.size()));
        const LanguageManager& texts = *LanguageManager::getInstance();  // read from the package
        t.seat(1)->setPname("Ali");
        deal(t, c.combos);
        t.f.tringaRondaCalcul();
        ASSERT_TRUE(t.f.processRTBeforeDispatch(false, "CPU"));

        for (int seat = 0; seat < static_cast<int>(c.combos.size()); ++seat) {
            const bool paid = std::count(c.paidSeats.begin(), c.paidSeats.end(), seat) > 0;
            EXPECT_EQ(t.seat(seat)->getScore(), paid ? c.score : 0) << "seat " << seat;
        }
        EXPECT_EQ(t.s.gameBean->getScoreType(), "") << "the record is emptied once paid";

        engine::Sprite* board = t.s.announcementBoard.get();
        ASSERT_EQ(board->getChildrenCount(), 2u);
        const std::string title = texts.getStringForKey(c.titleKey);
        ASSERT_FALSE(title.empty()) << "the package's locale file has the title";
        const std::string name = c.each ? texts.getStringForKey("zm_each") : t.seat(c.paidSeats[0])->getPname();
        const auto* titleLabel = dynamic_cast<const engine::Label*>(board->getChildren()[0]);
        const auto* lineLabel = dynamic_cast<const engine::Label*>(board->getChildren()[1]);
        ASSERT_TRUE(titleLabel && lineLabel);
        EXPECT_EQ(titleLabel->getString(), title);
        EXPECT_EQ(lineLabel->getString(),
                  inReadingDirection(name + " " + texts.getStringForKey("zm_win_") + " " + std::to_string(c.score) +
                                         texts.getStringForKey("zm_pt"),
                                     texts.isRightToLeft()));
        const float titleBottom =
            titleLabel->getPositionY() - titleLabel->getContentSize().height * titleLabel->getScaleY();
        const float lineTop =
            lineLabel->getPositionY() + lineLabel->getContentSize().height * lineLabel->getScaleY() * 0.5f;
        EXPECT_LE(lineTop, titleBottom) << "the line stays below the title";
        EXPECT_EQ(titleLabel->getTextColor(), engine::Color4B(222, 222, 222, 255));
        EXPECT_TRUE(board->isVisible());

        t.harness.advance(0.4);
        EXPECT_EQ(board->getPositionY(), t.s.visibleHeight * 0.5f) << "in the middle after two moves";
        EXPECT_FALSE(t.s.roundOver);
        t.harness.advance(2.25);
        EXPECT_EQ(board->getPositionY(), -1.5f * board->getContentSize().height);
        EXPECT_EQ(board->getChildrenCount(), 0u);
        EXPECT_TRUE(t.s.roundOver) << "the next hand was asked for, and the empty stock ended the cycle";
    }
}

TEST(RondaTringa, NothingIsAnnouncedForAnOutcomePaidAtOnce) {
    PlayTable t(2);
    deal(t, {{5, 0}, {}});
    t.f.tringaRondaCalcul();
    EXPECT_FALSE(t.f.processRTBeforeDispatch(false, "CPU"));
    EXPECT_EQ(t.seat(0)->getPoints(), std::vector<int>{1}) << "paid once, at the deal";
    EXPECT_EQ(t.s.announcementBoard->getChildrenCount(), 0u);
    EXPECT_FALSE(t.s.announcementBoard->isVisible());
    EXPECT_EQ(t.s.gameBean->getScoreType(), "");
}

TEST(RondaTringa, TheHandsBadgeShowsAndSettles) {
    struct Case {
        Combo combo;
        bool ronda, tringa;
    };
    const Case cases[] = {{{7, 0}, true, false}, {{0, 5}, false, true}, {{0, 0}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo.ronda * 100 + c.combo.tringa);
        PlayTable t(2);
        deal(t, {c.combo, {}});
        t.f.rondaTringaProcessing(t.seat(0));
        engine::Sprite* sronda = t.seat(0)->getSronda();
        engine::Sprite* stringa = t.seat(0)->getStringa();
        EXPECT_EQ(sronda->isVisible(), c.ronda);
        EXPECT_EQ(stringa->isVisible(), c.tringa);
        t.harness.advance(2.7);
        for (engine::Sprite* badge : {sronda, stringa}) {
            if (!badge->isVisible()) continue;
            EXPECT_EQ(badge->getOpacity(), 199);
            EXPECT_FLOAT_EQ(badge->getScale(), 0.5f);
        }
    }
}

TEST(MatchEnd, TheLastCapturerSweepsAndTheResultIsDecided) {
    struct Case {
        const char* name;
        std::vector<int> scores;  // before the sweep
        int lastCapturer;
        int cardsLeft;
        std::vector<int> finalScores;
        std::string key;
    };
    const Case cases[] = {
        {"21 to 19", {18, 19}, 0, 3, {21, 19}, "slYouWin"},
        {"20 to 20 is a draw", {20, 17}, 1, 3, {20, 20}, "slYouDraw"},
        {"15, 15, 10: only the last seat makes a draw", {15, 12, 10}, 1, 3, {15, 15, 10}, "slYouWin"},
        {"a middle seat ahead", {12, 16, 12}, 2, 0, {12, 16, 12}, "slYouLose"},
        {"a tie with the last of four seats is a draw", {10, 3, 1, 8}, 3, 2, {10, 3, 1, 10}, "slYouDraw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int seats = static_cast<int>(c.scores.size());
        PlayTable t(seats);
        for (int seat = 0; seat < seats; ++seat) {
            t.seat(seat)->getPoints() = {c.scores[seat]};
            t.f.showScore(t.seat(seat));
        }
        std::vector<ZMCardBean*> left;
        for (int k = 0; k < c.cardsLeft; ++k) {
            left.push_back(t.card(k + 1, "copas1"));
            t.lay(2 * k + 1, left.back());
        }
        t.s.lastCapturerIndex = c.lastCapturer;

        t.f.onGameOver();
        EXPECT_TRUE(t.s.roundOver);
        EXPECT_EQ(ZMResultDialog::shownKey(), c.key);
        for (int seat = 0; seat < seats; ++seat) EXPECT_EQ(t.seat(seat)->getScore(), c.finalScores[seat]);
        std::vector<std::string> expected{fmt::format("sweep seat={} cards={}", c.lastCapturer, c.cardsLeft)};
        if (c.cardsLeft > 0)
            expected.push_back(fmt::format("award seat={} points={} reason=sweep", c.lastCapturer, c.cardsLeft));
        expected.push_back(fmt::format("result key={} scores={}", c.key, fmt::join(c.finalScores, " ")));
        EXPECT_EQ(t.events(), expected);

        t.harness.advance(0.31);
        for (const ZMCardZone* zone : t.s.zones) EXPECT_EQ(zone->getRondaCardContainer(), nullptr);
        for (const ZMCardBean* gone : left) EXPECT_EQ(gone->getAnimatedSprite()->getParent(), nullptr);
        EXPECT_EQ(ZMFunctions::scoreValue, 0) << "a sweep's landing scores nothing more";
    }
}

}  // namespace
}  // namespace ronda::testing
