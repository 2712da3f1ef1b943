// The result dialog over a table chosen from the menu: the coins the match moved, the rows
// from the winner down, the rows' reading direction, and "Play again" through the menu's own
// coin check.

#include "base/LanguageManager.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "game/modes/launched_game.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"

#include <algorithm>

namespace modes_test {
namespace {

// The net win, 120 - 50 = 70, differs from both constants, so a dialog that showed the bare prize
// or the fee on a win could not pass as "+70".
constexpr int kFee = 50;
constexpr int kPrize = 120;

class ResultDialog : public LaunchedGame {
protected:
    // The language manager is a singleton, so a language loaded by one test would otherwise still
    // be in force for the next one.
    void TearDown() override {
        LanguageManager::getInstance()->load("en");
        LaunchedGame::TearDown();
    }

    // A three-seat table chosen from the menu, its scores set, its result dialog open.
    RondaCPUScene* openResult(const std::string& key, const std::vector<int>& scores, std::int64_t balance = 1000) {
        // The balance has to be stored before the entry is chosen, because choosing it already
        // takes the fee: 1000 becomes 950 by the time the table runs.
        storeBalance(balance);
        ZMHomeMenu entry = computerEntry(3, kFee, kPrize);
        entry.setFree(false);
        useList({entry});
        menu = launch(3);
        if (!menu) return nullptr;
        RondaCPUScene* table = chooseSelectedEntry(*menu);
        if (!table) return nullptr;
        ZMShared& s = *ZMShared::getInstance();
        // Names of the computer seats may repeat; the rows are told apart by theirs.
        for (std::size_t i = 0; i < s.players.size() && i < scores.size(); ++i) {
            s.players[i]->setScore(scores[i]);
            s.players[i]->setPname("Seat " + std::to_string(i));
        }
        ZMFunctions::getInstance()->winningDialog(key);
        harness->advance(1);
        return table;
    }

    // The panel's labels from top to bottom that show a seat's name, with that seat.
    static std::vector<std::pair<const engine::Label*, const ZMPlayerBean*>> nameRows() {
        // Labels are tied to seats by text alone. Every label is compared with every seat, so two
        // seats with one name would add the same label twice and spoil the row count.
        std::vector<std::pair<const engine::Label*, const ZMPlayerBean*>> rows;
        for (engine::Node* child : dialogPanel()->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (!label) continue;
            for (const ZMPlayerBean* seat : ZMShared::getInstance()->players)
                if (label->getString() == seat->getPname()) rows.emplace_back(label, seat);
        }
        // Y grows upwards, so descending Y gives the reading order from the top row down.
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.first->getPositionY() > b.first->getPositionY(); });
        return rows;
    }

    // Looks the label up by node name, because its text is what the tests check. Returns null when
    // no child has that name or the child is not a label. The dialog must be open, since the panel
    // is dereferenced.
    static engine::Label* coinChange() {
        for (engine::Node* child : dialogPanel()->getChildren())
            if (child->getName() == ZMResultDialog::kCoinChangeName) return dynamic_cast<engine::Label*>(child);
        return nullptr;
    }

    // Set by openResult. Tests compare it with the running menu later to prove that the same menu
    // object came back, not a new one.
    ZMSceneMenu* menu = nullptr;
};

// The key both opens the dialog and finds its title label. The coins are compared as exact text,
// so the sign matters: a loss uses the minus character U+2212, not a hyphen. Winners are indices
// into the shared players.
struct ResultCase {
    const char* key;
    std::vector<int> scores;
    const char* coins;
    std::vector<int> winners;  // seats marked, in row order
};
// Lets the test framework print a case by its key instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ResultCase& c) { return out << c.key; }

class EachResult : public ResultDialog, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(EachResult, ShowsTheCoinsTheMatchMovedAndTheWinnerFirst) {
    const ResultCase& c = GetParam();
    ASSERT_NE(openResult(c.key, c.scores), nullptr);
    ASSERT_NE(coinChange(), nullptr);
    EXPECT_EQ(coinChange()->getString(), c.coins);
    const engine::Label* title = panelLabel(c.key);
    ASSERT_NE(title, nullptr);
    EXPECT_LT(coinChange()->getPositionY(), title->getPositionY());

    const auto rows = nameRows();
    // Stops the test here on a mismatch, because front() and back() below need at least one row.
    ASSERT_EQ(rows.size(), c.scores.size());
    EXPECT_LE(rows.front().first->getPositionY() + rows.front().first->getContentSize().height,
              coinChange()->getPositionY() + coinChange()->getContentSize().height)
        << "the rows start below the coins";
    const auto& players = ZMShared::getInstance()->players;
    std::vector<int> marked;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Equal scores are allowed next to each other: the draw case reads 18, 18, 4 from the top.
        if (i > 0) EXPECT_GE(rows[i - 1].second->getScore(), rows[i].second->getScore()) << "best first";
        if (rows[i].first->getName() == ZMResultDialog::kWinnerName) {
            // Turns the seat pointer back into its index by its distance from the start of the
            // players.
            marked.push_back(static_cast<int>(std::find(players.begin(), players.end(), rows[i].second) -
                                              players.begin()));
            EXPECT_NE(rows[i].first->getTextColor(), engine::Color4B::WHITE) << "a winner stands out";
        } else {
            EXPECT_EQ(rows[i].first->getTextColor(), engine::Color4B::WHITE);
        }
    }
    // Indices were collected from the top down, so this checks order as well as membership. In the
    // draw, seats 1 and 2 tie at 18 and must be marked as 1 then 2, while seat 0 with 4 stays
    // unmarked.
    EXPECT_EQ(marked, c.winners);
    const engine::Node* back = dialogPanel()->getChildByTag(ZMResultDialog::kBackButtonTag);
    ASSERT_NE(back, nullptr);
    EXPECT_GE(rows.back().first->getPositionY(), back->getBoundingBox().maxY()) << "the rows stay above the buttons";
    tapOn(*back);
    harness->advance(1);
    EXPECT_EQ(runningMenu(), menu);
}

// Fee 50, prize 120: a win or a draw moves +70, a loss −50.
INSTANTIATE_TEST_SUITE_P(WinLoseDraw, EachResult,
                         ::testing::Values(ResultCase{"slYouWin", {22, 9, 14}, "+70", {0}},
                                           ResultCase{"slYouLose", {6, 11, 25}, "\u221250", {2}},
                                           ResultCase{"slYouDraw", {4, 18, 18}, "+70", {1, 2}}));

class EachLanguage : public ResultDialog, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachLanguage, RowsAndButtonsFollowTheReadingDirection) {
    const std::string language = GetParam();
    // Loaded before the table and its dialog exist, so that both are built in this language.
    LanguageManager::getInstance()->load(language);
    ASSERT_NE(openResult("slYouWin", {20, 10, 5}), nullptr);
    const bool rightToLeft = language == "ar";
    const float width = dialogPanel()->getContentSize().width;
    for (const auto& [name, seat] : nameRows()) {
        const engine::Label* score = nullptr;
        // The score label needs both the right text and exactly the height of the name, as the
        // same number could also stand elsewhere on the panel.
        for (engine::Node* child : dialogPanel()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child);
                label && label->getString() == std::to_string(seat->getScore()) &&
                label->getPositionY() == name->getPositionY())
                score = label;
        ASSERT_NE(score, nullptr) << seat->getPname();
        // Comparing the two truths covers both directions: the name stands right of its score in
        // Arabic and not in English.
        EXPECT_EQ(name->getPositionX() > score->getPositionX(), rightToLeft) << seat->getPname();
        for (const engine::Label* label : {name, score}) {
            // Removes the anchor's share of the width to get the left edge whatever the anchor is.
            // At x 100 with anchor 1 and width 40, the label spans 60 to 100.
            const float left = label->getPositionX() - label->getAnchorPoint().x * label->getContentSize().width;
            EXPECT_GE(left, 0) << label->getString();
            EXPECT_LE(left + label->getContentSize().width, width) << label->getString();
        }
    }
    const engine::Node* back = dialogPanel()->getChildByTag(ZMResultDialog::kBackButtonTag);
    const engine::Node* again = dialogPanel()->getChildByTag(ZMResultDialog::kPlayAgainButtonTag);
    ASSERT_TRUE(back && again);
    EXPECT_EQ(again->getPositionX() < back->getPositionX(), rightToLeft) << "the way on ends the reading";
}

INSTANTIATE_TEST_SUITE_P(EnglishAndArabic, EachLanguage, ::testing::Values("en", "ar"));

TEST_F(ResultDialog, PlayAgainChoosesTheSameEntryThroughTheCoinCheck) {
    ASSERT_NE(openResult("slYouLose", {3, 20, 9}), nullptr);
    const std::int64_t afterMatch = balance();
    // The fee left when the entry was chosen and the loss moves nothing more, so 950 remains. The
    // second table brings it to 900.
    EXPECT_EQ(afterMatch, 1000 - kFee);
    const std::size_t launches = menu->getLaunchRequests().size();
    tapOn(*dialogPanel()->getChildByTag(ZMResultDialog::kPlayAgainButtonTag));
    // Checked before any frame is advanced: the tap itself must hide the panel.
    EXPECT_FALSE(dialogPanel()->isVisible());
    // Waits for the scene transition to end as well as for a table, so that the checks below do
    // not run halfway through the change.
    harness->advanceUntil([] { return runningTable() != nullptr && !isInTransition(); }, 5, 0);
    ASSERT_NE(runningTable(), nullptr) << "a new table of the same entry";
    EXPECT_EQ(menu->getLaunchRequests().size(), launches + 1);
    EXPECT_EQ(menu->getLaunchRequests().back().entry, ZMShared::getInstance()->selectedEntry);
    EXPECT_EQ(balance(), afterMatch - kFee) << "the fee is taken again";
}

TEST_F(ResultDialog, PlayAgainWithoutTheFeeOffersTheMenuCoinDialogInstead) {
    // 60 coins pay the first fee; the lost match leaves 10, short of the next one.
    ASSERT_NE(openResult("slYouLose", {3, 20, 9}, 60), nullptr);
    ASSERT_EQ(balance(), 10);
    const std::size_t launches = menu->getLaunchRequests().size();
    tapOn(*dialogPanel()->getChildByTag(ZMResultDialog::kPlayAgainButtonTag));
    harness->advance(2);
    EXPECT_EQ(runningMenu(), menu) << "no table without the fee";
    EXPECT_TRUE(menu->isDialogOpen());
    // The refused attempt must leave no trace: no launch request is added and the 10 coins stay
    // untouched.
    EXPECT_EQ(menu->getLaunchRequests().size(), launches);
    EXPECT_EQ(balance(), 10);
}

}  // namespace
}  // namespace modes_test
