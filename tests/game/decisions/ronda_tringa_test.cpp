/*
 * Checks the combinations of dealt hands from finding them to announcing them. detectCombination
 * reads one hand, compareCombinations goes over the combinations of all seats and yields one
 * outcome, and the announcement helpers read from that outcome whether it is paid later, under
 * which title, and whether its winners are named one by one. The seats' order matters, since the
 * outcome is built up seat by seat.
 */
#include "rules/decisions/ronda_tringa.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/decisions/ronda_announcement.h"

namespace ronda::rules {
namespace {

std::vector<Card> handOf(std::initializer_list<int> ranks) {
    std::vector<Card> hand;
    int suit = 0;
    for (int rank : ranks) hand.push_back(Card{suit++ % 4, rank});
    return hand;
}

// The first value is the rank of a pair, the second that of three of a kind, and 0 means none.
// Three 5s give {0, 5}, not a pair as well. The two 7s are found with a 3 between them, so the
// hand needn't be sorted.
TEST(DetectCombination, PairsAndThreesOfAKind) {
    const struct {
        std::vector<Card> hand;
        Combination combination;
    } cases[] = {
        {handOf({5, 5, 5}), {0, 5}},  {handOf({7, 3, 7}), {7, 0}}, {handOf({12, 12, 1}), {12, 0}},
        {handOf({2, 5, 10}), {0, 0}}, {handOf({4, 4}), {4, 0}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(detectCombination(cases[i].hand), cases[i].combination);
    }
}

constexpr Combination none{0, 0};
constexpr Combination ronda(int rank) { return {rank, 0}; }
constexpr Combination tringa(int rank) { return {0, rank}; }

// A ronda brings 1 point and a tringa 5, and beaten ones still count for the winner: ronda 4,
// tringa 6, ronda 11 gives 1 + 5 + 1 = 7. A seat that ties adds no points when it joins: 3, 5, 5
// stays at 2. A tie beaten by a higher ronda counts both seats, so 5, 5, 7 gives 3, but one beaten
// by a tringa counts once, so 5, 5, tringa 1 gives 1 + 5 = 6.
TEST(CompareCombinations, AccumulatesOverTheSeatsInOrder) {
    const struct {
        const char* name;
        std::vector<Combination> seats;
        // After the key and the points come the winning seats, the latest to tie in front, then
        // the seat that first held the best combination, or -1 for nobody. For 3, 5, 5 that is {2,
        // 1} and 1. The last flag is true when a lone combination, or a tringa against rondas,
        // decides it.
        CombinationOutcome outcome;
    } cases[] = {
        {"nobody", {none, none}, {"", 0, {}, -1, false}},
        {"one ronda", {ronda(5), none}, {kRonda, 1, {0}, 0, true}},
        {"one tringa", {none, tringa(3)}, {kTringa, 5, {1}, 1, true}},
        {"higher ronda first", {ronda(11), ronda(4)}, {kRondaKbira, 2, {0}, 0, false}},
        {"higher ronda second", {ronda(4), ronda(11)}, {kRondaKbira, 2, {1}, 1, false}},
        {"same ronda", {ronda(6), ronda(6)}, {kRondaSame, 1, {1, 0}, 0, false}},
        {"tringa beats a higher ronda", {tringa(2), ronda(12)}, {kTringaRonda, 6, {0}, 0, true}},
        {"tringa after a ronda", {ronda(12), tringa(2)}, {kTringaRonda, 6, {1}, 1, true}},
        {"two tringas, lower first", {tringa(3), tringa(10)}, {kTringaKbira, 10, {1}, 1, false}},
        {"two tringas, higher first", {tringa(10), tringa(3)}, {kTringaKbira, 10, {0}, 0, false}},
        {"three seats: rondas 5, 5, 3", {ronda(5), ronda(5), ronda(3)}, {kRondaKbira, 2, {1, 0}, 0, false}},
        {"three seats: rondas 3, 5, 5", {ronda(3), ronda(5), ronda(5)}, {kRondaSame, 2, {2, 1}, 1, false}},
        {"three seats: rondas 3, 5, 7", {ronda(3), ronda(5), ronda(7)}, {kRondaKbira, 3, {2}, 2, false}},
        {"three seats: rondas 5, 5, 7, the beaten tie counting both seats", {ronda(5), ronda(5), ronda(7)},
         {kRondaKbira, 3, {2}, 2, false}},
        {"three seats: a tringa between rondas", {ronda(4), tringa(6), ronda(11)},
         {kTringaRonda, 7, {1}, 1, true}},
        {"four seats: a tie then a tringa", {ronda(5), ronda(5), none, tringa(1)},
         {kTringaRonda, 6, {3}, 3, true}},
        {"four seats: rondas 2, 10, 10, 7", {ronda(2), ronda(10), ronda(10), ronda(7)},
         {kRondaKbira, 3, {2, 1}, 1, false}},
        {"four seats: ronda, two tringas", {ronda(4), tringa(3), none, tringa(7)},
         {kTringaKbira, 11, {3}, 3, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compareCombinations(c.seats), c.outcome);
    }
}

TEST(RondaAnnouncement, DeferredOutcomesAreAnnouncedWithTheirTitle) {
    const struct {
        const char* name;
        std::vector<Combination> seats;
        const char* titleKey;
        // False both for outcomes paid at once and when nobody has a combination, so the outcome's
        // own flag being false is not enough to pay.
        bool pays;
        // Follows the number of winners and not the title: rondas 5, 5, 3 carry the title of a
        // higher ronda, yet two seats share it.
        bool each;
    } cases[] = {
        {"higher ronda", {ronda(11), ronda(4)}, "zm_bigronda", true, false},
        {"higher tringa", {tringa(3), tringa(10)}, "zm_bigtringa", true, false},
        {"same ronda", {ronda(6), ronda(6)}, "zm_rondakifkif", true, true},
        {"rondas 5, 5, 3: two winners", {ronda(5), ronda(5), ronda(3)}, "zm_bigronda", true, true},
        {"ronda paid at once", {ronda(5), none}, "", false, false},
        {"tringa and ronda paid at once", {tringa(2), ronda(12)}, "", false, false},
        {"nobody", {none, none}, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The outcome comes from the real comparison, so a change to its keys or winners shows up
        // here too.
        const CombinationOutcome outcome = compareCombinations(c.seats);
        EXPECT_EQ(deferredTitleKey(outcome.key), c.titleKey);
        EXPECT_EQ(paysBeforeNextHand(outcome), c.pays);
        EXPECT_EQ(namesEachWinner(outcome), c.each);
    }
}

// The unit is joined straight to the number and brings its own space if it wants one: "pt" gives
// "2pt", while the others start with a no-break space that keeps number and unit on one line.
TEST(RondaAnnouncement, LineNamesTheWinnerAndThePointsInTheirUnit) {
    struct Case { const char* verb; const char* unit; const char* line; };
    const Case cases[] = {
        {"wins", "pt", "Karim wins 2pt"},
        {"gagne", "\u00a0pt", "Karim gagne 2\u00a0pt"},
        {"يربح", "\u00a0نقطة", "Karim يربح 2\u00a0نقطة"},
    };
    for (const Case& c : cases) EXPECT_EQ(announcementLine("Karim", c.verb, 2, c.unit), c.line) << c.verb;
}

}  // namespace
}  // namespace ronda::rules
