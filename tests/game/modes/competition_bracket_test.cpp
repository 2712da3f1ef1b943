// The competition's bracket state: drawing a bracket of distinct names, and what each stage's
// close leaves for the next one for every outcome of the local player's match.

#include "base/ZMShared.h"
#include "base/ZMCompetitionUtils.h"
#include "base/decisions/bracket_names.h"
#include "base/ZMRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;
constexpr const char* kYou = ZMCompetitionUtils::kYou;

// The bracket and the name list live in singletons that outlast a test. The name list is saved
// because initPlayers shuffles it in place, and the bracket is reset on both sides so that no test
// sees another's stage or record.
class CompetitionBracket : public ::testing::Test {
protected:
    void SetUp() override {
        savedNames = ZMShared::getInstance()->computerNames;
        competition().init();
    }
    void TearDown() override {
        ZMShared::getInstance()->computerNames = savedNames;
        competition().init();
        // Drops the fixed clock some tests install, so later shuffles are not seeded from it.
        ZMRandom::setClock({});
    }
    static ZMCompetitionUtils& competition() { return *ZMCompetitionUtils::getInstance(); }

    Names savedNames;
};

TEST(BracketNames, TakesTheFirstDistinctNamesAndCompletesAShortList) {
    // Names come from three sources in turn: the shuffled list, the generator, then numbered
    // players. In the third row A and B are joined by X, Y, Z, W and V while the second A, X and B
    // are skipped. In the last row "Player 2" is already seated, so the numbering passes over it
    // and runs on to 7.
    struct Case {
        const char* what;
        Names shuffled;
        Names generated;  // what the generator gives, in turn (then empty names)
        Names expected;
    } cases[] = {
        {"enough names: the first seven, in order",
         {"A", "B", "C", "D", "E", "F", "G", "H", "I"}, {}, {"A", "B", "C", "D", "E", "F", "G"}},
        {"repeats, empty names and the local player's name are passed over",
         {"A", "A", "", "YOU", "B", "C", "B", "D", "E", "F", "G"}, {}, {"A", "B", "C", "D", "E", "F", "G"}},
        {"a short list is completed from the generator, skipping names already there",
         {"A", "B"}, {"A", "X", "X", "Y", "Z", "B", "W", "V"}, {"A", "B", "X", "Y", "Z", "W", "V"}},
        {"a generator that only repeats leaves numbered players",
         {"Zorbat"}, Names(100, "Zorbat"), {"Zorbat", "Player 1", "Player 2", "Player 3", "Player 4", "Player 5", "Player 6"}},
        {"an empty list and no usable generator", {"Player 2"}, {}, {"Player 2", "Player 1", "Player 3", "Player 4", "Player 5", "Player 6", "Player 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t next = 0;
        // Once its names run out the generator returns empty strings for ever, so bracketNames
        // must give up on it after a limited number of tries or the last row would never end.
        const auto generate = [&] { return next < c.generated.size() ? c.generated[next++] : std::string(); };
        EXPECT_EQ(ronda::modes::bracketNames(c.shuffled, 7, kYou, generate), c.expected);
    }
}

TEST_F(CompetitionBracket, ANewBracketSeatsTheFirstSevenShuffledNames) {
    ZMShared::getInstance()->computerNames = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    // With the clock fixed, clockSeed returns the same seed here and inside initPlayers, so the
    // test can work out the expected order on its own copy.
    ZMRandom::setClock([] { return std::int64_t{123456789}; });
    Names shuffled = ZMShared::getInstance()->computerNames;
    ZMRandom::shuffleFromFront(shuffled, ZMRandom::clockSeed());
    // Had this seed left the order as it was, the in-place check below would pass even without a
    // shuffle.
    ASSERT_NE(shuffled, ZMShared::getInstance()->computerNames) << "this seed should move the names";

    competition().initPlayers(8);
    EXPECT_EQ(ZMShared::getInstance()->computerNames, shuffled) << "the shared list is shuffled in place";
    const Names first7(shuffled.begin(), shuffled.begin() + 7);
    EXPECT_EQ(competition().getCompetitors(), first7);
    const auto& q = competition().getQuarterFinals();
    // The local player takes the first of the eight places and the seven names fill the rest in
    // order, so pair i holds names 2i - 1 and 2i: pair 3 gets names 5 and 6.
    EXPECT_EQ(q[0], (Names{kYou, first7[0]}));
    EXPECT_EQ(q[1], (Names{first7[1], first7[2]}));
    EXPECT_EQ(q[2], (Names{first7[3], first7[4]}));
    EXPECT_EQ(q[3], (Names{first7[5], first7[6]}));
    EXPECT_EQ(competition().getCurrentOpponent(), first7[0]);
    EXPECT_EQ(competition().getStage(), 1);
    EXPECT_TRUE(competition().getSemiFinals()[0].empty());
    EXPECT_TRUE(competition().getFinalPair().empty());
}

TEST_F(CompetitionBracket, NoBracketShowsANameTwiceWhateverTheNameList) {
    const std::vector<Names> lists = {
        savedNames,                                  // the names the game starts with
        {"Larbi", "Larbi", "Hmida", "", "Ali"},      // short, with a repeat and an empty name
        {},                                          // none at all
    };
    std::int64_t tick = 1;
    for (const Names& list : lists) {
        for (int bracket = 0; bracket < 200; ++bracket) {
            // The list is set again for every bracket because initPlayers changes the shared one.
            ZMShared::getInstance()->computerNames = list;
            // The capture advances tick once, when the clock is made, so the time stands still
            // within a bracket and differs between brackets. The counter is not restarted for the
            // next list, which gives 600 different times.
            ZMRandom::setClock([t = tick++ * 7919] { return t; });
            competition().init();
            competition().initPlayers(8);
            std::set<std::string> seen;
            for (const Names& pair : competition().getQuarterFinals()) {
                ASSERT_EQ(pair.size(), 2u);
                for (const std::string& name : pair) {
                    ASSERT_FALSE(name.empty());
                    // insert reports false for a name already seen, in the same pair or an earlier
                    // one. The local player's name is in the set too, so no computer player may
                    // carry it.
                    ASSERT_TRUE(seen.insert(name).second) << "'" << name << "' twice in bracket " << bracket;
                }
            }
            ASSERT_EQ(seen.size(), 8u);
        }
    }
}

TEST_F(CompetitionBracket, ResetEmptiesEveryField) {
    ZMCompetitionUtils& c = competition();
    c.initPlayers(8);
    c.setMatchWon(true);
    c.setActive(true);
    // Closing two stages fills the semi-finals and the final pair, so that init has something to
    // clear in every round. The setters around these calls likewise move each field away from the
    // value expected after the reset, such as 3 players per match against 2.
    c.nextStep();
    c.nextStep();
    c.setCompetitionOver(true);
    c.setPlayersPerMatch(3);
    c.matchPlayed("slYouWin", {3, 1}, 10);
    c.init();
    EXPECT_FALSE(c.isCompetitionOver());
    EXPECT_FALSE(c.isMatchWon());
    EXPECT_FALSE(c.isActive());
    EXPECT_EQ(c.getPlayersPerMatch(), 2);
    EXPECT_EQ(c.getStage(), 1);
    EXPECT_EQ(c.getCurrentOpponent(), "");
    EXPECT_TRUE(c.getCompetitors().empty());
    for (const Names& pair : c.getQuarterFinals()) EXPECT_TRUE(pair.empty());
    for (const Names& pair : c.getSemiFinals()) EXPECT_TRUE(pair.empty());
    EXPECT_TRUE(c.getFinalPair().empty());
    EXPECT_TRUE(c.getRecord().matches.empty());
}

TEST_F(CompetitionBracket, TheResultOfAMatchDecidesWhetherTheLocalPlayerGoesOn) {
    struct Case {
        const char* key;
        // The scores are 20 to 20 in every row, so only the result key can make the difference,
        // and a draw lets the local player go on just as a win does.
        bool goesOn;
    } cases[] = {{"slYouWin", true}, {"slYouDraw", true}, {"slYouLose", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ZMCompetitionUtils& bracket = competition();
        bracket.init();
        bracket.initPlayers(8);
        bracket.matchPlayed(c.key, {20, 20}, 75);
        EXPECT_EQ(bracket.isMatchWon(), c.goesOn);
        EXPECT_EQ(bracket.isCompetitionOver(), !c.goesOn);
        ASSERT_EQ(bracket.getRecord().matches.size(), 1u);
        const auto& match = bracket.getRecord().matches[0];
        EXPECT_EQ(match.stage, 1);
        // The first quarter-final is against the first competitor, and the record keeps that name
        // together with the stage at which the match was played.
        EXPECT_EQ(match.opponent, bracket.getCompetitors()[0]);
        EXPECT_EQ(match.key, c.key);
        EXPECT_EQ(match.scores, (std::vector<int>{20, 20}));
        EXPECT_EQ(bracket.getRecord().coinsAfter, 75);
    }
}

// The state after closing each stage, for each outcome of the local player's match there.
TEST_F(CompetitionBracket, EachStageCloseLeavesTheNextStageReady) {
    struct Case {
        const char* what;
        // One entry per stage played, so the length also fixes the stage reached: {true, false}
        // closes two stages and ends at 3. A loss can only be the last entry.
        std::vector<bool> won;  // the local player's results, stage by stage, before each close
        int stage;
        bool over;
        bool youInSemi, youInFinal;
    } cases[] = {
        {"quarter-final won", {true}, 2, false, true, false},
        {"quarter-final lost", {false}, 2, true, false, false},
        {"semi-final won", {true, true}, 3, false, true, true},
        {"semi-final lost", {true, false}, 3, true, true, false},
        {"final won", {true, true, true}, 4, true, true, true},
        {"final lost", {true, true, false}, 4, true, true, true},
    };
    const auto oneOf = [](const std::string& name, const Names& pair) {
        return std::find(pair.begin(), pair.end(), name) != pair.end();
    };
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", rand seed " << seed);
            ZMRandom::seedCRand(seed);
            ZMCompetitionUtils& b = competition();
            b.init();
            b.initPlayers(8);
            // This is a copy of the pairs as first drawn, against which the later rounds are
            // compared.
            const auto q = b.getQuarterFinals();
            // matchPlayed has to come before nextStep, because closing the stage reads whether the
            // match was won to decide who moves up.
            for (bool won : c.won) {
                b.matchPlayed(won ? "slYouWin" : "slYouLose", {}, 0);
                b.nextStep();
                if (!won) break;  // the bracket offers no further match
            }
            EXPECT_EQ(b.getStage(), static_cast<int>(c.won.size()) + 1);
            EXPECT_EQ(b.getStage(), c.stage);
            EXPECT_EQ(b.isCompetitionOver(), c.over);

            const auto& semis = b.getSemiFinals();
            ASSERT_EQ(semis[0].size(), 2u);
            // If the local player lost, the opponent takes the place in the semi-final. The
            // bracket is filled in even though the competition is over.
            EXPECT_EQ(semis[0][0], c.youInSemi ? std::string(kYou) : q[0][1]) << "the quarter-final's winner";
            EXPECT_TRUE(oneOf(semis[0][1], q[1])) << semis[0][1];
            ASSERT_EQ(semis[1].size(), 2u);
            EXPECT_TRUE(oneOf(semis[1][0], q[2])) << semis[1][0];
            EXPECT_TRUE(oneOf(semis[1][1], q[3])) << semis[1][1];

            const auto& finalPair = b.getFinalPair();
            // After a single close only the semi-finals are known. Rows with two or more closes go
            // on to the final pair, which the close of the final leaves unchanged.
            if (c.won.size() == 1) {
                EXPECT_TRUE(finalPair.empty());
                EXPECT_EQ(b.getCurrentOpponent(), semis[0][1]) << "the semi-final's opponent comes next";
                continue;
            }
            ASSERT_EQ(finalPair.size(), 2u);
            EXPECT_EQ(finalPair[0], c.youInFinal ? std::string(kYou) : semis[0][1]);
            EXPECT_TRUE(oneOf(finalPair[1], semis[1])) << finalPair[1];
            // This holds after the final as well: the current opponent stays the last one met.
            EXPECT_EQ(b.getCurrentOpponent(), finalPair[1]);
        }
    }
}

TEST_F(CompetitionBracket, TheOtherMatchesAreDrawnNotFixed) {
    // Over many draws each player of quarter-finals 2, 3 and 4 goes on some time, and so does
    // each player of semi-final 2.
    const auto place = [](const std::string& name, const Names& pair) {
        // Gives 0 or 1 for a member of the pair and 2 for a name that is not in it, so a stranger
        // in the next round would also spoil the comparison with {0, 1} below.
        return static_cast<int>(std::find(pair.begin(), pair.end(), name) - pair.begin());
    };
    std::set<int> fromQuarter2, fromQuarter3, fromQuarter4, fromSemi2;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        ZMRandom::seedCRand(seed);
        ZMCompetitionUtils& b = competition();
        b.init();
        b.initPlayers(8);
        // Marks the match as won without going through matchPlayed, since only the draws of the
        // other matches are of interest.
        b.setMatchWon(true);
        b.nextStep();
        // These are references into the bracket, so they show its present state. The second close
        // must leave the semi-final pairs in place for the lookup in semis[1] to work.
        const auto& q = b.getQuarterFinals();
        const auto& semis = b.getSemiFinals();
        fromQuarter2.insert(place(semis[0][1], q[1]));
        fromQuarter3.insert(place(semis[1][0], q[2]));
        fromQuarter4.insert(place(semis[1][1], q[3]));
        b.nextStep();
        fromSemi2.insert(place(b.getFinalPair()[1], semis[1]));
    }
    for (const auto* seen : {&fromQuarter2, &fromQuarter3, &fromQuarter4, &fromSemi2})
        EXPECT_EQ(*seen, (std::set<int>{0, 1}));
}

TEST_F(CompetitionBracket, AStageBeyondTheFinalOnlyCounts) {
    ZMCompetitionUtils& b = competition();
    // Stage 0 comes before the quarter-final: closing it moves the count to 1 but draws no
    // semi-final and ends nothing. Closing stage 5 also just raises the count, with the
    // competition reported as over.
    b.setStage(0);
    b.nextStep();
    EXPECT_EQ(b.getStage(), 1);
    EXPECT_FALSE(b.isCompetitionOver());
    EXPECT_TRUE(b.getSemiFinals()[0].empty());
    b.setStage(5);
    b.nextStep();
    EXPECT_EQ(b.getStage(), 6);
    EXPECT_TRUE(b.isCompetitionOver());
}

}  // namespace
