// Scores outside the capture chain: the ronda/tringa comparison of a deal and its payment at
// once or on the announcement board, the combination badges, the last sweep and the result.

#include "play_table.h"

#include "base/LanguageManager.h"
#include "base/ZMTextDirection.h"
#include "engine/label.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardZone.h"
#include "base/ZMPlayerBean.h"
#include "rules/match.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace ronda::testing {
namespace {

// What one seat's hand is to hold, by rank: {5, 0} asks for a pair of fives, {0, 4} for three
// fours and {} for neither. Zero means none, as no card has rank 0; if both are set, handsFor
// follows the tringa.
struct Combo {
    int ronda = 0;
    int tringa = 0;
};

// The hands a deal gives for the combinations: a pair of the ronda's rank, three of the
// tringa's, and cards of ranks no seat combines to fill each hand to three.
std::vector<ZMCardBean*> handsFor(PlayTable& t, const std::vector<Combo>& combos) {
    static constexpr const char* kSuits[] = {"oros1", "bastos1", "copas1", "espadas1"};
    std::vector<int> combined;
    // A seat without a combination adds 0 here, which matches no rank and so takes nothing out of
    // the fillers.
    for (const Combo& c : combos) combined.push_back(c.tringa != 0 ? c.tringa : c.ronda);
    // Grouped by rank with the four suits side by side, so index k * 4 + seat picks the k-th free
    // rank in the seat's suit. This holds for up to four seats.
    std::vector<ZMCardBean*> fillers;
    for (int rank : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12})
        if (std::find(combined.begin(), combined.end(), rank) == combined.end())
            for (const char* suit : kSuits) fillers.push_back(t.card(rank, suit));
    std::vector<ZMCardBean*> stock;
    // Three cards for each seat go down in a row, in seat order, and the tests rely on the deal
    // handing them out that way. For {{5, 0}, {}} seat 0 gets two fives and the 3 of oros1 (filler
    // 8), seat 1 the 1, 2 and 3 of bastos1 (fillers 1, 5 and 9).
    for (std::size_t seat = 0; seat < combos.size(); ++seat) {
        const Combo& c = combos[seat];
        const int rank = c.tringa != 0 ? c.tringa : c.ronda;
        const int same = c.tringa != 0 ? 3 : c.ronda != 0 ? 2 : 0;
        for (int k = 0; k < same; ++k) stock.push_back(t.card(rank, kSuits[k]));
        // Each seat's fillers are of three ranks, in the seat's own suit.
        for (int k = same; k < 3; ++k) stock.push_back(fillers[static_cast<std::size_t>(k) * 4 + seat]);
    }
    return stock;
}

// The hands are dealt from a stock of just those cards, the seats after seat 0 played by the
// computer.
void deal(PlayTable& t, const std::vector<Combo>& combos) {
    // Three cards per seat and no more, so the stock is empty after this one deal. The tests count
    // on that: the next request for a hand ends the round.
    t.s.stock = handsFor(t, combos);
    // The last seat deals, which puts seat 0 next after the dealer, in step with the order of the
    // stock.
    t.s.dealerIndex = static_cast<int>(combos.size()) - 1;
    // Has to follow the two assignments above, since it copies the stock and the dealer into the
    // core's position.
    play_test::arrangeCoreMatch(0, rules::SeatKind::Computer);
}

// Seat 0 plays its first card whenever it may, until every hand is played out and the
// board shows or, with nothing to announce, the stock's end has been reached.
void playOutTheHand(PlayTable& t) {
    // The condition also does the playing: each check puts down at most one card of seat 0, and
    // the computer seats move as time advances. Empty hands alone do not stop it, because the
    // board or the end of the round comes after the last card.
    const bool done = t.harness.advanceUntil(
        [&] {
            if (ZMCardBean* card = play_test::tappableCard()) t.f.playCard(card, t.seat(0));
            const bool handsEmpty = std::all_of(t.s.players.begin(), t.s.players.end(),
                                                [](ZMPlayerBean* p) { return p->getCards().empty(); });
            return handsEmpty && (t.s.roundOver || t.s.announcementBoard->getChildrenCount() > 0);
        },
        60, 0);
    // A failure here leaves only this helper; the calling test still goes on to its own checks.
    ASSERT_TRUE(done);
}

// Seats come in the core's own order, which for a tie puts the later seat first: two equal rondas
// are expected as {1, 0}.
std::vector<int> winnersOf(const PlayTable& t) {
    const rules::CombinationOutcome& outcome = t.f.coreMatch()->combinationOutcome();
    return outcome.winners;
}

// Each seat's list of separate payments, not a total, so an empty list means that nothing has been
// paid yet.
std::vector<std::vector<int>> pointsOf(const PlayTable& t) {
    std::vector<std::vector<int>> points;
    for (ZMPlayerBean* p : t.s.players) points.push_back(p->getPoints());
    return points;
}

// The points the log shows awarded for `reason`, seat by seat.
std::vector<int> awardsFor(const PlayTable& t, std::string_view reason) {
    std::vector<int> paid(t.s.players.size(), 0);
    std::istringstream lines(t.log.text());
    for (std::string line; std::getline(lines, line);) {
        int seat = 0, points = 0;
        // Room for 63 characters and the closing zero, matching the width in the sscanf format.
        char why[64] = {};
        // Lines of other events do not yield all three fields and are passed over. Payments for
        // the same reason add up, so a combination paid twice would show as double its score.
        if (std::sscanf(line.c_str(), "award seat=%d points=%d reason=%63s", &seat, &points, why) == 3 &&
            why == reason)
            paid.at(seat) += points;
    }
    return paid;
}

// Checks the outcome straight after the deal, before a card is played. A lone combination, or a
// tringa against a ronda, is paid during the deal; when seats hold the same kind, the points lists
// are still empty at this time. A lone ronda brings 1, a lone tringa 5, and a tringa over a ronda
// both together, 6.
TEST(RondaTringa, ComparedAtTheTableAndPaidAtOnceOrLater) {
    using Points = std::vector<std::vector<int>>;
    struct Case {
        const char* name;
        std::vector<Combo> combos;
        std::string key;
        // Points for each winner, not a sum to be shared: with 5, 5, 3 both fives get 2.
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
        for (std::size_t seat = 0; seat < c.combos.size(); ++seat) {
            EXPECT_EQ(t.seat(static_cast<int>(seat))->getRonda(), c.combos[seat].ronda);
            EXPECT_EQ(t.seat(static_cast<int>(seat))->getTringa(), c.combos[seat].tringa);
        }
        // An outcome paid at once can still be read here after its payment, so the same checks
        // serve both kinds of case.
        const rules::CombinationOutcome& outcome = t.f.coreMatch()->combinationOutcome();
        EXPECT_EQ(outcome.key, c.key);
        EXPECT_EQ(outcome.score, c.score);
        EXPECT_EQ(winnersOf(t), c.winners);
        EXPECT_EQ(pointsOf(t), c.paidAtOnce);
        for (std::size_t seat = 0; seat < c.paidAtOnce.size(); ++seat) {
            // front() must not be called on the empty list of an unpaid seat; its label is
            // expected to read 0.
            const int paid = c.paidAtOnce[seat].empty() ? 0 : c.paidAtOnce[seat].front();
            EXPECT_EQ(t.seat(static_cast<int>(seat))->gettScore()->getString(), std::to_string(paid));
        }
    }
}

// Follows an outcome that waits: an empty board during the hand, payment and announcement once the
// hands are empty, then the board leaving and the next hand being asked for. The times are counted
// from the moment playOutTheHand stops, so another advance in between would shift them.
TEST(RondaTringa, TheDeferredOutcomeIsPaidOnTheBoardBeforeTheNextHand) {
    struct Case {
        const char* name;
        std::vector<Combo> combos;
        const char* key;
        const char* titleKey;
        bool each;  // the winners are named by the "zm_each" text
        int score;
        // Checked by membership, so unlike the core's winners list the order does not matter.
        std::vector<int> paidSeats;
    };
    const Case cases[] = {
        {"a higher ronda", {{11, 0}, {4, 0}}, "ZELMAR_RONDA_KBIRA", "zm_bigronda", false, 2, {0}},
        {"equal rondas", {{6, 0}, {6, 0}}, "ZELMAR_RONDA_SAME", "zm_rondakifkif", true, 1, {0, 1}},
        {"a higher tringa", {{0, 3}, {0, 10}}, "ZELMAR_TRINGA_KBIRA", "zm_bigtringa", false, 10, {1}},
        {"three seats 5, 5, 3", {{5, 0}, {5, 0}, {3, 0}}, "ZELMAR_RONDA_KBIRA", "zm_bigronda", true, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTable t(static_cast<int>(c.combos.size()));
        const LanguageManager& texts = *LanguageManager::getInstance();  // read from the package
        // Seat 1 is the sole winner of the higher tringa case, so the board's line must carry this
        // name there.
        t.seat(1)->setPname("Ali");
        deal(t, c.combos);
        EXPECT_EQ(t.s.announcementBoard->getChildrenCount(), 0u) << "nothing is announced while the hand is played";
        playOutTheHand(t);

        for (int seat = 0; seat < static_cast<int>(c.combos.size()); ++seat) {
            const bool paid = std::count(c.paidSeats.begin(), c.paidSeats.end(), seat) > 0;
            // The sum covers the whole log, so this also shows that a winner is not paid twice and
            // a loser gets nothing.
            EXPECT_EQ(awardsFor(t, c.key)[seat], paid ? c.score : 0) << "seat " << seat;
            // Anything earned during play comes earlier in the list; this payment is the newest
            // entry.
            if (paid) EXPECT_EQ(t.seat(seat)->getPoints().back(), c.score) << "seat " << seat;
        }
        EXPECT_EQ(t.f.coreMatch()->combinationOutcome().key, "") << "the outcome is spent once paid";

        engine::Sprite* board = t.s.announcementBoard.get();
        ASSERT_EQ(board->getChildrenCount(), 2u);
        const std::string title = texts.getStringForKey(c.titleKey);
        ASSERT_FALSE(title.empty()) << "the package's locale file has the title";
        // A sole winner is named, while tied winners share one text, so the board needs just one
        // line either way.
        const std::string name = c.each ? texts.getStringForKey("zm_each") : t.seat(c.paidSeats[0])->getPname();
        const auto* titleLabel = dynamic_cast<const engine::Label*>(board->getChildren()[0]);
        const auto* lineLabel = dynamic_cast<const engine::Label*>(board->getChildren()[1]);
        ASSERT_TRUE(titleLabel && lineLabel);
        EXPECT_EQ(titleLabel->getString(), title);
        // The parts are joined first and then turned to the reading direction as a whole. There is
        // a space before the score but none between the score and the unit.
        EXPECT_EQ(lineLabel->getString(),
                  inReadingDirection(name + " " + texts.getStringForKey("zm_win_") + " " + std::to_string(c.score) +
                                         texts.getStringForKey("zm_pt"),
                                     texts.isRightToLeft()));
        // The title's position is its top edge and the line's is its middle, so the title's full
        // scaled height is taken off but only half of the line's is added. Y grows upward.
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
        // At 2.65 s in total the board is parked below the bottom edge of the screen and its
        // labels are gone.
        t.harness.advance(2.25);
        EXPECT_EQ(board->getPositionY(), -1.5f * board->getContentSize().height);
        EXPECT_EQ(board->getChildrenCount(), 0u);
        EXPECT_TRUE(t.s.roundOver) << "the next hand was asked for, and the empty stock ended the cycle";
    }
}

// The counterpart of the deferred case: as the board stays empty, playOutTheHand can stop only
// through roundOver.
TEST(RondaTringa, NothingIsAnnouncedForAnOutcomePaidAtOnce) {
    PlayTable t(2);
    deal(t, {{5, 0}, {}});
    EXPECT_EQ(t.seat(0)->getPoints(), std::vector<int>{1}) << "paid at the deal";
    playOutTheHand(t);
    EXPECT_EQ(awardsFor(t, "ZELMAR_RONDA"), (std::vector<int>{1, 0})) << "paid once";
    EXPECT_EQ(t.s.announcementBoard->getChildrenCount(), 0u);
    EXPECT_FALSE(t.s.announcementBoard->isVisible());
    EXPECT_EQ(t.f.coreMatch()->combinationOutcome().key, "");
}

// Runs the badge step directly on seat 0, checks at once which badge shows, and 2.7 s later checks
// its resting look: opacity 199 at half scale.
TEST(RondaTringa, TheHandsBadgeShowsAndSettles) {
    struct Case {
        Combo combo;
        bool ronda, tringa;
    };
    const Case cases[] = {{{7, 0}, true, false}, {{0, 5}, false, true}, {{0, 0}, false, false}};
    for (const Case& c : cases) {
        // Tells the cases apart in a failure message: 700 for the pair of sevens, 5 for three
        // fives, 0 for no combination.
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

// With no hands and no stock the match goes straight to its end. The last capturer gets one point
// for each card left, and the key gives the result from seat 0's side: in the first case seat 0
// goes from 18 to 21 with three cards and wins against 19.
TEST(MatchEnd, TheLastCapturerSweepsAndTheResultIsDecided) {
    struct Case {
        const char* name;
        std::vector<int> scores;  // before the sweep
        int lastCapturer;
        int cardsLeft;
        std::vector<int> finalScores;
        std::string key;
    };
    // A tie counts as a draw only with the last seat: 15, 15, 10 is a win for seat 0, while 10, 3,
    // 1, 10 is a draw.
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
            // One entry stands for everything earned so far; the sweep's points come on top of it.
            t.seat(seat)->getPoints() = {c.scores[seat]};
            t.f.showScore(t.seat(seat));
        }
        // Remembered so that the sprites can still be checked once the zones have let go of the
        // cards.
        std::vector<ZMCardBean*> left;
        for (int k = 0; k < c.cardsLeft; ++k) {
            left.push_back(t.card(k + 1, "copas1"));
            t.lay(2 * k + 1, left.back());
        }
        // Has to be set before arrangeCoreMatch, which copies it into the core's position together
        // with the points and the zones.
        t.s.lastCapturerIndex = c.lastCapturer;

        // The last hand has been played: with the stock empty the match ends 1 s later.
        play_test::arrangeCoreMatch(0);
        ASSERT_TRUE(t.harness.advanceUntil([] { return !ZMResultDialog::shownKey().empty(); }, 2, 0));
        EXPECT_TRUE(t.s.roundOver);
        EXPECT_EQ(ZMResultDialog::shownKey(), c.key);
        for (int seat = 0; seat < seats; ++seat) EXPECT_EQ(t.seat(seat)->getScore(), c.finalScores[seat]);
        std::vector<std::string> expected{fmt::format("sweep seat={} cards={}", c.lastCapturer, c.cardsLeft)};
        // An empty table still logs its sweep, with cards=0, but no award.
        if (c.cardsLeft > 0)
            expected.push_back(fmt::format("award seat={} points={} reason=sweep", c.lastCapturer, c.cardsLeft));
        expected.push_back(fmt::format("result key={} scores={}", c.key, fmt::join(c.finalScores, " ")));
        // The list is compared as a whole, so the order counts: sweep, award, result, with nothing
        // in between.
        EXPECT_EQ(t.events(), expected);

        // The result is known before the swept cards are gone; their removal is checked 0.31 s
        // later.
        t.harness.advance(0.31);
        for (const ZMCardZone* zone : t.s.zones) EXPECT_EQ(zone->getRondaCardContainer(), nullptr);
        for (const ZMCardBean* gone : left) EXPECT_EQ(gone->getAnimatedSprite()->getParent(), nullptr);
        EXPECT_EQ(ZMFunctions::scoreValue, 0) << "a sweep's landing scores nothing more";
    }
}

}  // namespace
}  // namespace ronda::testing
