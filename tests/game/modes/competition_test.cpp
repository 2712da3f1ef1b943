// Competitions from the main menu: the entry's coin check, the loading screen, the bracket
// between matches, each match played by tapping at the computer table, the fee and the prize
// of every match, and the ways out (the bracket's leave button, the leave confirmation).

#include "base/LanguageManager.h"
#include "engine/label.h"
#include "engine/particle_presets.h"
#include "game/modes/launched_game.h"
#include "game/play/table_fixture.h"
#include "modes/RondaCPUCompeteScene.h"
#include "base/ZMCompetitionUtils.h"
#include "table/ZMEffectSwitches.h"
#include "base/ZMCardZone.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMTableView.h"
#include "rules/decisions/last_hand_sweep.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace modes_test {
namespace {

using Bracket = RondaCPUCompeteScene;

// Each match takes 25 coins and pays 60 when won or drawn, so a paid match nets +35 and a lost one
// -25. A run of three wins from 100 coins ends at 205.
constexpr int kFee = 25;
constexpr int kPrize = 60;
// These keys serve both as the outcome a test asks for and as the key the result dialog reports,
// so the two can be compared directly.
const std::string kWin = "slYouWin", kLose = "slYouLose", kDraw = "slYouDraw";

// The current and the lost colour are both reddish and differ mainly in blue (106 against 30), so
// the looks are told apart by exact comparison.
const engine::Color3B kCurrent{240, 29, 106}, kWon{0, 255, 0}, kLost{240, 30, 30};

// One instance is shared by the whole process, so a competition left half played by one test would
// still be there in the next.
ZMCompetitionUtils& competition() { return *ZMCompetitionUtils::getInstance(); }

// What a frame shows: none, the blinking current match, or a played match's colour.
struct FrameLook {
    bool shown = false;
    bool blinking = false;
    engine::Color3B colour{};
    // All three fields take part, so a frame of the right colour that blinks when it should rest
    // still counts as different.
    bool operator==(const FrameLook&) const = default;
};
// The defaults make this value, and frameOf returns the same one for a missing frame, so both
// sides compare equal without a special case.
constexpr FrameLook kNoFrame{};
const FrameLook kBlinking{true, true, kCurrent};
const FrameLook kGreen{true, false, kWon};
const FrameLook kRed{true, false, kLost};

// GoogleTest prints a failed comparison through this operator. The int casts make the channels
// print as numbers even if they are stored as bytes, which a stream would write as characters.
std::ostream& operator<<(std::ostream& out, const FrameLook& f) {
    if (!f.shown) return out << "no frame";
    return out << (f.blinking ? "blinking " : "") << "(" << int(f.colour.r) << "," << int(f.colour.g) << ","
               << int(f.colour.b) << ")";
}

// Shared ground of all competition tests: it opens the menu with one competition entry, moves
// between menu, bracket and table by taps, and reads the bracket back from its node tags. The step
// methods return null when the wanted screen does not show, so callers assert on the result before
// going on.
class Competition : public LaunchedGame {
protected:
    void SetUp() override {
        LaunchedGame::SetUp();
        // Clears whatever an earlier test in the same process left in the shared competition.
        competition().init();
    }
    void TearDown() override {
        competition().init();
        LaunchedGame::TearDown();
    }

    static ZMHomeMenu competitionEntry() {
        ZMHomeMenu entry;
        entry.setCompete(true);
        entry.setNPlayers(0);
        entry.setMizCoins(kFee);
        entry.setWinCoins(kPrize);
        entry.setScaleIt(true);
        return entry;
    }

    // The balance and the entry list are set before launch, so that the menu starts with them. The
    // running scene is kept because later checks ask for this very instance, not merely for some
    // menu.
    ZMSceneMenu* openMenu(std::uint32_t seed, std::int64_t coins) {
        storeBalance(coins);
        useList({competitionEntry()});
        ZMSceneMenu* menu = launch(seed);
        menuScene = engine::Director::getInstance()->getRunningScene();
        return menu;
    }

    // Null while a transition runs, even if a bracket is already the main layer, so a wait on this
    // ends only when the bracket has settled and can take taps.
    static Bracket* runningBracket() { return isInTransition() ? nullptr : dynamic_cast<Bracket*>(mainLayer()); }

    // The bracket once it shows, when it is another than `shown`.
    Bracket* waitForBracket(const Bracket* shown = nullptr) {
        // The old bracket's pointer is only compared, never followed, so it does not matter
        // whether that bracket still exists.
        harness->advanceUntil([shown] { return runningBracket() != nullptr && runningBracket() != shown; }, 10, 0);
        // If the wait ran out with the old bracket still showing, this gives null instead of
        // handing that one back as new.
        return runningBracket() != shown ? runningBracket() : nullptr;
    }

    Bracket* chooseCompetition(ZMSceneMenu& menu) {
        tapOn(*menu.getEntryButtons()[menu.getCurrentEntry()]);
        return waitForBracket();
    }

    RondaCPUScene* play(Bracket& bracket) {
        engine::Node* button = bracket.getBracketLayer()->getChildByTag(Bracket::kPlayButtonTag);
        // A finished competition has no play button; callers then get null instead of a tap on
        // nothing.
        if (!button) return nullptr;
        tapOn(*button);
        harness->advanceUntil([] { return runningTable() != nullptr && !isInTransition(); }, 5, 0);
        return runningTable();
    }

    // The match is played by tapping; once its last card is played and before the last cards
    // are swept, one seat is given the points that make the match end with `wanted`. The
    // competition is under test here, not the play.
    std::string playTo(const std::string& wanted) {
        ZMShared& s = *ZMShared::getInstance();
        int taps = 0;
        // Round over must end the wait too: after the last card there is nothing left to tap, and
        // waiting for a card alone would run to the limit.
        const auto myMoveOrLastCard = [&s] { return s.roundOver || ronda::play_test::tappableCard() != nullptr; };
        while (harness->advanceUntil(myMoveOrLastCard, 3600, 0) && !s.roundOver) {
            // The wait ended without the round being over, so a tappable card exists here. The
            // growing count is passed on as the choice of card.
            harness->tap(ronda::play_test::TableFixture::screenPoint(ronda::play_test::tappableCard(taps++)));
            harness->advance(0);
        }
        // The wait ran out before the round ended. The empty text equals none of the three keys,
        // so the caller's comparison with the wanted key fails.
        if (!s.roundOver) return "";
        // Works out the final scores ahead of time: the seat that captured last also gets one
        // point for each card still to be swept. With 20 to 18 and four cards left for seat 1, the
        // finals are 20 to 22 and the lead is -2.
        std::vector<int> finals = ronda::view::scoresOfSeats();
        finals[s.lastCapturerIndex] += static_cast<int>(ronda::rules::sweptSlots(ronda::view::tableOf(s.zones)).size());
        const int lead = finals[0] - finals[1];
        // Adds the least that turns the result, and nothing if it already fits. A lead of -2 needs
        // 3 points for a win by one.
        if (wanted == kWin && lead <= 0) lift(0, 1 - lead);
        // A lead of 4 gives seat 1 five points, so it wins by one; a level score gives it one.
        if (wanted == kLose && lead >= 0) lift(1, lead + 1);
        // The trailing seat gets exactly the gap: at a lead of -2 seat 0 gets 2, at a lead of 4
        // seat 1 gets 4.
        if (wanted == kDraw && lead != 0) lift(lead < 0 ? 0 : 1, std::abs(lead));
        // This relies on no key being left over from the previous match, which backFromResult sees
        // to.
        harness->advanceUntil([] { return !ZMResultDialog::shownKey().empty(); }, 5, 0);
        harness->advance(1);  // the dialog slides in
        return ZMResultDialog::shownKey();
    }

    // The points go into the core match, the seat's list of points and its score alike. Leaving
    // one out would let the rules and the table disagree about who won.
    static void lift(int seat, int points) {
        if (ronda::rules::Match* match = ZMFunctions::getInstance()->coreMatch()) match->bonus(seat, points);
        ZMPlayerBean* player = ZMShared::getInstance()->players[seat];
        player->getPoints().push_back(points);
        player->setScore(player->getScore() + points);
    }

    Bracket* backFromResult() {
        // The shown key is cleared before leaving; otherwise the next playTo would find the old
        // key at once and report the previous match's result.
        ZMResultDialog::forget();
        tapOn(*dialogPanel()->getChildByTag(ZMResultDialog::kBackButtonTag));
        // No bracket has to be excluded here, since the table is the running layer until the new
        // bracket shows.
        return waitForBracket();
    }

    static engine::Node* box(const Bracket& bracket, int tag) { return bracket.getBracketLayer()->getChildByTag(tag); }

    // A box that does not exist reads the same as a box without a frame. Blinking is recognised by
    // an action running on the frame, whatever that action is.
    static FrameLook frameOf(const Bracket& bracket, int tag) {
        const engine::Node* b = box(bracket, tag);
        const engine::Node* frame = b ? b->getChildByTag(Bracket::kFrameTag) : nullptr;
        if (!frame) return kNoFrame;
        return {true, frame->getNumberOfRunningActions() > 0, frame->getColor()};
    }

    // Which name panel of the box carries the medal: 0 left, 1 right, -1 none.
    static int medalOf(const Bracket& bracket, int tag) {
        const engine::Node* b = box(bracket, tag);
        // The left panel is looked at first and the search stops at the first medal; a missing box
        // skips the loop and gives -1.
        for (int side = 0; side < 2 && b; ++side) {
            const engine::Node* panel = b->getChildByTag(side == 0 ? Bracket::kLeftPanelTag : Bracket::kRightPanelTag);
            if (panel && panel->getChildByTag(Bracket::kMedalTag)) return side;
        }
        return -1;
    }

    // The box and its panel must exist. A missing label gives empty text, which differs from the
    // "?" of an undrawn name and so shows up as a failure.
    static std::string nameIn(const Bracket& bracket, int tag, int side) {
        const engine::Node* panel =
            box(bracket, tag)->getChildByTag(side == 0 ? Bracket::kLeftPanelTag : Bracket::kRightPanelTag);
        const auto* label = dynamic_cast<const engine::Label*>(panel->getChildByTag(Bracket::kNameTag));
        return label ? label->getString() : "";
    }

    // The cup's place over the final: 0 over its first name, 1 over its second, -1 no cup.
    static int cupOf(const Bracket& bracket) {
        const engine::Node* finalBox = box(bracket, Bracket::kFinalTag);
        const engine::Node* cup = finalBox->getChildByTag(Bracket::kCupTag);
        if (!cup) return -1;
        // The cup is a child of the box, so its position is measured from the box itself and half
        // the box's width separates the two names.
        return cup->getPositionX() < finalBox->getContentSize().width * 0.5f ? 0 : 1;
    }

    // Counts only direct children of the bracket layer; the tests expect three after a won final
    // and none otherwise.
    static int rains(const Bracket& bracket) {
        const auto& children = bracket.getBracketLayer()->getChildren();
        return static_cast<int>(std::count_if(children.begin(), children.end(), [](const engine::Node* n) {
            return dynamic_cast<const engine::ParticleRain*>(n) != nullptr;
        }));
    }

    static bool leavePulses(const Bracket& bracket) {
        const engine::Node* leave = bracket.getBracketLayer()->getChildByTag(Bracket::kLeaveButtonTag);
        return leave && leave->getNumberOfRunningActions() > 0;
    }

    static bool hasPlay(const Bracket& bracket) {
        return bracket.getBracketLayer()->getChildByTag(Bracket::kPlayButtonTag) != nullptr;
    }

    // Set by openMenu and compared by address, so a rebuilt menu scene would not pass for the one
    // the test started from.
    engine::Scene* menuScene = nullptr;
};

// How the bracket shows the competition after the local player's results so far.
struct LookCase {
    const char* what;
    std::vector<std::string> results;
    FrameLook quarter, semi, final;
    // The medals and the cup use the values of medalOf and cupOf: 0 first name, 1 second name, -1
    // none.
    int quarterMedal, semiMedal, cup, rain;
    bool play;
    const char* status;  // the key of the line about the local player
};

std::ostream& operator<<(std::ostream& out, const LookCase& c) { return out << c.what; }

// A draw carries the local player on just as a win does. After a lost semi-final the cup already
// stands over the final's first name, while after a lost quarter-final there is no cup yet.
const LookCase kLooks[] = {
    {"a new bracket", {}, kBlinking, kNoFrame, kNoFrame, -1, -1, -1, 0, true, "cmp_next"},
    {"quarter-final won", {kWin}, kGreen, kBlinking, kNoFrame, 0, -1, -1, 0, true, "cmp_next"},
    {"quarter-final drawn", {kDraw}, kGreen, kBlinking, kNoFrame, 0, -1, -1, 0, true, "cmp_next"},
    {"quarter-final lost", {kLose}, kRed, kNoFrame, kNoFrame, 1, -1, -1, 0, false, "cmp_out"},
    {"semi-final won", {kWin, kWin}, kGreen, kGreen, kBlinking, 0, 0, -1, 0, true, "cmp_next"},
    {"semi-final lost", {kWin, kLose}, kGreen, kRed, kNoFrame, 0, 1, 0, 0, false, "cmp_out"},
    {"final won", {kWin, kWin, kWin}, kGreen, kGreen, kGreen, 0, 0, 0, 3, false, "cmp_won"},
    {"final drawn", {kDraw, kDraw, kDraw}, kGreen, kGreen, kGreen, 0, 0, 0, 3, false, "cmp_won"},
    // The cup goes to the opponent who beat the local player in the final.
    {"final lost", {kWin, kWin, kLose}, kGreen, kGreen, kRed, 0, 0, 1, 0, false, "cmp_second"},
};

class BracketLook : public Competition, public ::testing::WithParamInterface<LookCase> {};

// Results are handed straight to the competition instead of being played, so each row tests only
// how the bracket draws them.
TEST_P(BracketLook, FollowsTheLocalPlayersResults) {
    const LookCase& c = GetParam();
    ZMSceneMenu* menu = openMenu(5, 1000);
    ASSERT_NE(menu, nullptr);
    Bracket* bracket = chooseCompetition(*menu);
    ASSERT_NE(bracket, nullptr);
    for (const std::string& key : c.results) {
        // The table's result dialog tells the bracket, then leads back to a new bracket.
        competition().setActive(true);
        competition().matchPlayed(key, {}, 0);
        Bracket::showAfterMatch();
        // The previous bracket is passed in so that the wait cannot end on it before the new one
        // has replaced it.
        bracket = waitForBracket(bracket);
        ASSERT_NE(bracket, nullptr);
    }
    EXPECT_EQ(frameOf(*bracket, Bracket::kQuarterFinalTag), c.quarter);
    EXPECT_EQ(frameOf(*bracket, Bracket::kSemiFinalTag), c.semi);
    EXPECT_EQ(frameOf(*bracket, Bracket::kFinalTag), c.final);
    // The local player's path runs through the first quarter-final, the first semi-final and the
    // final, so the remaining four boxes must stay without a frame.
    for (int tag : {Bracket::kQuarterFinalTag + 1, Bracket::kQuarterFinalTag + 2, Bracket::kQuarterFinalTag + 3,
                    Bracket::kSemiFinalTag + 1})
        EXPECT_EQ(frameOf(*bracket, tag), kNoFrame) << "box " << tag << " holds no match of the local player";
    EXPECT_EQ(medalOf(*bracket, Bracket::kQuarterFinalTag), c.quarterMedal);
    EXPECT_EQ(medalOf(*bracket, Bracket::kSemiFinalTag), c.semiMedal);
    EXPECT_EQ(medalOf(*bracket, Bracket::kFinalTag), -1) << "the final's winner has the cup, not a medal";
    EXPECT_EQ(cupOf(*bracket), c.cup);
    EXPECT_EQ(rains(*bracket), c.rain);
    EXPECT_EQ(hasPlay(*bracket), c.play);
    EXPECT_EQ(leavePulses(*bracket), !c.play) << "the leave button pulses once the competition is over";
    const auto* status = dynamic_cast<const engine::Label*>(bracket->getBracketLayer()->getChildByTag(Bracket::kStatusTag));
    ASSERT_NE(status, nullptr);
    std::string expectedStatus = LanguageManager::getInstance()->getStringForKey(c.status);
    // The opponent's name follows the text only while there is a match left to play.
    if (c.play) expectedStatus += " " + competition().getCurrentOpponent();
    EXPECT_EQ(status->getString(), expectedStatus);

    // Every name drawn so far shows in its box; the others are "?".
    const ZMCompetitionUtils& b = competition();
    // An empty pair means neither name is drawn yet, so both sides are expected to show "?".
    const auto expectPair = [&](int tag, const std::vector<std::string>& pair) {
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(nameIn(*bracket, tag, side), pair.empty() ? std::string("?") : pair[side]) << "box " << tag;
    };
    for (int k = 0; k < 4; ++k) expectPair(Bracket::kQuarterFinalTag + k, b.getQuarterFinals()[k]);
    expectPair(Bracket::kSemiFinalTag, b.getSemiFinals()[0]);
    expectPair(Bracket::kSemiFinalTag + 1, b.getSemiFinals()[1]);
    expectPair(Bracket::kFinalTag, b.getFinalPair());
}

INSTANTIATE_TEST_SUITE_P(AfterEachOutcome, BracketLook, ::testing::ValuesIn(kLooks));

// Whole competitions through the menu by taps, the coins checked after every match.
struct RunCase {
    const char* what;
    std::vector<std::string> results;
};

std::ostream& operator<<(std::ostream& out, const RunCase& c) { return out << c.what; }

class WholeCompetition : public Competition, public ::testing::WithParamInterface<RunCase> {};

TEST_P(WholeCompetition, IsPlayedFromTheMenuToTheEndAndBack) {
    const RunCase& c = GetParam();
    constexpr std::int64_t kStart = 100;
    // The seed comes from the case, so each case repeats exactly: three wins give 3 * 31 + 8 =
    // 101, a win and a loss give 2 * 31 + 8 = 70. Two cases may share a seed, as both three-match
    // runs that begin with a draw get 102.
    ZMSceneMenu* menu = openMenu(static_cast<std::uint32_t>(c.results.size() * 31 + c.results[0].size()), kStart);
    ASSERT_NE(menu, nullptr);
    Bracket* bracket = chooseCompetition(*menu);
    ASSERT_NE(bracket, nullptr) << "the loading screen leads to the bracket";
    EXPECT_EQ(balance(), kStart) << "no coins move before the first match";
    EXPECT_FALSE(competition().isActive());
    ZMShared& s = *ZMShared::getInstance();

    // The expected balance is kept apart from the game's own. For a draw, a win and a loss it goes
    // 100, 75, 135, 110, 170, 145.
    std::int64_t coins = kStart;
    for (std::size_t stage = 1; stage <= c.results.size(); ++stage) {
        SCOPED_TRACE(::testing::Message() << "stage " << stage);
        // Read before the match starts, because the current opponent belongs to the stage and the
        // stage moves on once the match is played.
        const std::string opponent = competition().getCurrentOpponent();
        ASSERT_NE(play(*bracket), nullptr);
        EXPECT_TRUE(competition().isActive());
        EXPECT_TRUE(ZMEffectSwitches::isCompetitionActive()) << "the cockroach stays away";
        ASSERT_EQ(s.players.size(), 2u) << "a competition match has two seats";
        EXPECT_EQ(s.players[1]->getPname(), opponent);
        EXPECT_EQ(s.players[1]->getPid(), opponent);
        // The fee never takes the balance below 0. The cases here do not reach that floor, their
        // lowest balance being 75.
        coins = std::max<std::int64_t>(coins - kFee, 0);
        EXPECT_EQ(balance(), coins) << "the fee of this match";

        const std::string& wanted = c.results[stage - 1];
        ASSERT_EQ(playTo(wanted), wanted);
        if (wanted != kLose) coins += kPrize;
        EXPECT_EQ(balance(), coins) << "the prize of a match won or drawn";
        // A drawn match counts as won, in line with the prize.
        EXPECT_EQ(competition().isMatchWon(), wanted != kLose);

        bracket = backFromResult();
        ASSERT_NE(bracket, nullptr) << "the result leads back to the bracket";
        // The stage moves on after a loss too: a competition lost in the quarter-final stands at
        // 2, one played through at 4. It therefore cannot tell by itself whether the competition
        // is over.
        EXPECT_EQ(competition().getStage(), static_cast<int>(stage) + 1);
        EXPECT_EQ(balance(), coins);
    }
    // Three results alone do not mean victory, since a final can be lost, and a last result that
    // is not a loss counts only in the third match.
    const bool wonFinal = c.results.size() == 3 && c.results.back() != kLose;
    EXPECT_TRUE(competition().isCompetitionOver());
    EXPECT_FALSE(hasPlay(*bracket));
    EXPECT_TRUE(leavePulses(*bracket));
    EXPECT_EQ(rains(*bracket) > 0, wonFinal);

    // The record of the run, as unattended runs write it.
    const ZMCompetitionRecord& record = competition().getRecord();
    ASSERT_EQ(record.matches.size(), c.results.size());
    for (std::size_t k = 0; k < c.results.size(); ++k) {
        EXPECT_EQ(record.matches[k].stage, static_cast<int>(k) + 1);
        EXPECT_EQ(record.matches[k].key, c.results[k]);
        EXPECT_EQ(record.matches[k].scores.size(), 2u);
    }
    // The local player is the first name of the first quarter-final, so the opponent is the
    // second.
    EXPECT_EQ(record.matches[0].opponent, competition().getQuarterFinals()[0][1]);
    EXPECT_EQ(record.coinsBefore, kStart);
    EXPECT_EQ(record.coinsAfter, coins);
    const std::string file = harness->writableDirectory() + "/competition.json";
    std::string error;
    ASSERT_TRUE(writeCompetitionRecord(record, file, error)) << error;
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    rapidjson::Document json;
    json.Parse(text.str().c_str());
    // A missing or broken file leaves no JSON object, and the member lookups below need one, so
    // the test stops here in that case.
    ASSERT_TRUE(json.IsObject());
    EXPECT_EQ(json["won"].GetBool(), wonFinal);
    EXPECT_EQ(json["coins_after"].GetInt64(), coins);

    // Leaving from the bracket must also reset the shared competition, so that the menu can start
    // a fresh one.
    tapOn(*bracket->getBracketLayer()->getChildByTag(Bracket::kLeaveButtonTag));
    harness->advance(1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menuScene) << "the same menu instance";
    EXPECT_EQ(runningMenu(), menu);
    EXPECT_FALSE(competition().isActive());
    EXPECT_EQ(competition().getStage(), 1) << "the bracket is reset";
    EXPECT_EQ(balance(), coins) << "leaving moves no coins";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, WholeCompetition,
                         ::testing::Values(RunCase{"won", {kWin, kWin, kWin}},
                                           RunCase{"drawn throughout", {kDraw, kDraw, kDraw}},
                                           RunCase{"lost in the quarter-final", {kLose}},
                                           RunCase{"lost in the semi-final", {kWin, kLose}},
                                           RunCase{"lost in the final", {kDraw, kWin, kLose}}));

// With 24 coins against a fee of 25 the balance is one short, the closest case that must be
// refused.
TEST_F(Competition, TooFewCoinsOpenNoCompetition) {
    ZMSceneMenu* menu = openMenu(3, kFee - 1);
    ASSERT_NE(menu, nullptr);
    tapOn(*menu->getEntryButtons()[menu->getCurrentEntry()]);
    // Time enough for a loading screen to show, so that an unchanged scene means the entry was
    // really refused.
    harness->advance(4);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menuScene);
    EXPECT_TRUE(menu->getPopupPanel()->isVisible()) << "the not-enough-coins dialog";
    EXPECT_EQ(balance(), kFee - 1);
    // Init leaves the list of competitors empty, so an empty list shows that no bracket was drawn.
    EXPECT_TRUE(competition().getCompetitors().empty());
}

TEST_F(Competition, TheBackKeyDoesNothingOnTheBracket) {
    ZMSceneMenu* menu = openMenu(4, 500);
    ASSERT_NE(menu, nullptr);
    Bracket* bracket = chooseCompetition(*menu);
    ASSERT_NE(bracket, nullptr);
    engine::Scene* shown = engine::Director::getInstance()->getRunningScene();
    const std::string before = harness->dumpTree();
    harness->releaseBackKey();
    harness->advance(1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), shown);
    EXPECT_EQ(runningBracket(), bracket);
    // The bracket may have no dialog panel at all, so a missing panel is as good as a hidden one.
    EXPECT_FALSE(dialogPanel() && dialogPanel()->isVisible());
    EXPECT_EQ(competition().getStage(), 1);
    EXPECT_TRUE(hasPlay(*bracket));
    EXPECT_EQ(balance(), 500);
}

TEST_F(Competition, LeavingAMatchEndsTheCompetition) {
    ZMSceneMenu* menu = openMenu(6, 500);
    ASSERT_NE(menu, nullptr);
    Bracket* bracket = chooseCompetition(*menu);
    ASSERT_NE(bracket, nullptr);
    ASSERT_NE(play(*bracket), nullptr);
    harness->advance(2);
    // Unlike on the bracket, the back key at the table asks for confirmation before leaving.
    harness->releaseBackKey();
    harness->advance(0.5);
    ASSERT_TRUE(dialogPanel()->isVisible());
    tapOn(*dialogPanel()->getChildByTag(5015));  // yes, leave
    harness->advance(1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menuScene);
    EXPECT_FALSE(competition().isActive());
    EXPECT_EQ(competition().getStage(), 1);
    EXPECT_TRUE(competition().getCompetitors().empty()) << "the bracket is reset";
    // 500 - 25 leaves 475: a match left early pays nothing back.
    EXPECT_EQ(balance(), 500 - kFee) << "the fee stays taken";

    // The next competition starts from a new bracket.
    bracket = chooseCompetition(*menu);
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(frameOf(*bracket, Bracket::kQuarterFinalTag), kBlinking);
    EXPECT_EQ(competition().getStage(), 1);
}

TEST_F(Competition, AutoplayPressesPlayUntilTheCompetitionIsOver) {
    ZMSceneMenu* menu = openMenu(8, 500);
    ASSERT_NE(menu, nullptr);
    Bracket* bracket = chooseCompetition(*menu);
    ASSERT_NE(bracket, nullptr);
    bracket->setAutoplay(true);
    // Stops a tenth of a second short of the autoplay delay, so a bracket that pressed play at
    // once would be caught.
    harness->advance(Bracket::kAutoplaySeconds - 0.1);
    EXPECT_EQ(runningBracket(), bracket) << "the bracket shows a moment first";
    harness->advanceUntil([] { return runningTable() != nullptr && !isInTransition(); }, 2, 0);
    ASSERT_NE(runningTable(), nullptr);
    EXPECT_TRUE(competition().isActive());

    ASSERT_EQ(playTo(kLose), kLose);
    bracket = backFromResult();
    ASSERT_NE(bracket, nullptr);
    // Autoplay is set again because the result led to a new bracket object.
    bracket->setAutoplay(true);
    harness->advance(3);
    EXPECT_EQ(runningBracket(), bracket) << "nothing left to play";
    // With the competition lost there is no match to start, and pressPlay says so by returning
    // false.
    EXPECT_FALSE(bracket->pressPlay());
}

TEST_F(Competition, ASecondPressOfPlayStartsNoSecondTable) {
    ZMSceneMenu* menu = openMenu(9, 500);
    ASSERT_NE(menu, nullptr);
    Bracket* bracket = chooseCompetition(*menu);
    ASSERT_NE(bracket, nullptr);
    // Both presses come without any time passing in between, so the second reaches the bracket
    // before the table has replaced it. Only the first may start a match; a second start would
    // show as a second fee, 450 instead of 475.
    EXPECT_TRUE(bracket->pressPlay());
    EXPECT_FALSE(bracket->pressPlay());
    harness->advanceUntil([] { return runningTable() != nullptr && !isInTransition(); }, 2, 0);
    ASSERT_NE(runningTable(), nullptr);
    EXPECT_EQ(balance(), 500 - kFee) << "one fee, one table";
}

}  // namespace
}  // namespace modes_test
