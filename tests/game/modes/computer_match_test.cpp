// Matches against the computer from the main menu and back: the fee, the whole match played
// by tapping, the result dialog and its prize, and the way back to the same menu.

#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "game/modes/launched_game.h"
#include "host/coins.h"
#include "base/ZMPlayerBean.h"
#include "rules/decisions/result_key.h"
#include "base/ZMNumberFormat.h"

#include <algorithm>
#include <map>

namespace modes_test {
namespace {

struct MatchCase {
    int seats;
    std::optional<std::int64_t> storedBalance;  // none: never stored, the start amount holds
    int fee;
    int prize;
    std::int64_t afterFirstFee;
    // Matches are played from the same menu until one ends with this key.
    std::string wanted;
};

std::ostream& operator<<(std::ostream& out, const MatchCase& c) { return out << c.seats << " seats"; }

struct Look {
    engine::Color4B title;
    bool pays;
};
const std::map<std::string, Look> kLooks = {
    {"slYouWin", {{0, 137, 0, 255}, true}},
    {"slYouLose", {{209, 0, 0, 255}, false}},
    {"slYouDraw", {{0, 109, 137, 255}, true}},
};

// The coins flying to the balance icon: the icon's siblings drawn at 100.
int flyingCoins() {
    const engine::Sprite* icon = ZMShared::getInstance()->coinIcon;
    if (!icon || !icon->getParent()) return 0;
    const auto& siblings = icon->getParent()->getChildren();
    return static_cast<int>(std::count_if(siblings.begin(), siblings.end(),
                                          [](const engine::Node* n) { return n->getLocalZOrder() == 100; }));
}

class ComputerMatch : public LaunchedGame, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(ComputerMatch, IsPlayedFromTheMenuToItsResultAndBack) {
    const MatchCase& c = GetParam();
    if (c.storedBalance) storeBalance(*c.storedBalance);
    useList({computerEntry(c.seats, c.fee, c.prize)});
    ZMSceneMenu* menu = launch(static_cast<std::uint32_t>(c.seats));
    ASSERT_NE(menu, nullptr);
    engine::Scene* menuScene = engine::Director::getInstance()->getRunningScene();
    ZMShared& s = *ZMShared::getInstance();

    // The local player wins about one four-seat match in eight, so a bound of 30 still failed
    // now and then (about 2 % of runs); the loop stops at the first wanted result.
    constexpr int kMatchLimit = 150;
    std::string key;
    for (int match = 1; match <= kMatchLimit && key != c.wanted; ++match) {
        SCOPED_TRACE(::testing::Message() << "match " << match);
        const std::int64_t before = balance();
        AdmobHelper::clearInterstitialRequests();
        ZMResultDialog::forget();
        RondaCPUScene* table = chooseSelectedEntry(*menu);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(s.players.size(), static_cast<std::size_t>(c.seats));
        const std::int64_t afterFee = std::max<std::int64_t>(before - c.fee, 0);
        if (match == 1) EXPECT_EQ(afterFee, c.afterFirstFee);
        EXPECT_EQ(balance(), afterFee) << "the fee is taken once, never below 0";

        key = playToResult();
        ASSERT_TRUE(kLooks.count(key)) << "result key '" << key << "'";
        std::vector<int> scores;
        for (const ZMPlayerBean* seat : s.players) scores.push_back(seat->getScore());
        EXPECT_EQ(key, ronda::rules::resultKey(scores)) << "the key follows the final scores";

        const Look& look = kLooks.at(key);
        ASSERT_TRUE(dialogPanel()->isVisible());
        EXPECT_EQ(dialogPanel()->getTag(), ZMResultDialog::kPanelTag);
        EXPECT_EQ(dialogPanel()->getPosition(), engine::Vec2(s.visibleWidth * 0.5f, s.visibleHeight * 0.5f));
        const engine::Label* title = panelLabel(key);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getTextColor(), look.title);

        const std::int64_t expected = afterFee + (look.pays ? c.prize : 0);
        EXPECT_EQ(balance(), expected);
        EXPECT_EQ(host::lastReportedCoins(), std::to_string(expected));
        EXPECT_EQ(flyingCoins() > 0, look.pays) << "coins fly to the balance only after a gain";

        engine::Node* back = dialogPanel()->getChildByTag(ZMResultDialog::kBackButtonTag);
        ASSERT_NE(back, nullptr);
        // One row per seat, each above the back button on the panel's lower edge.
        for (const ZMPlayerBean* seat : s.players) {
            const engine::Label* name = nullptr;
            for (engine::Node* child : dialogPanel()->getChildren())
                if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == seat->getPname())
                    name = label;
            ASSERT_NE(name, nullptr) << seat->getPname();
            EXPECT_GE(name->getPositionY(), back->getPositionY() + back->getContentSize().height * 0.5f)
                << seat->getPname();
            // No turn runs under the result: every seat's turn widgets are at rest.
            ASSERT_TRUE(seat->getAvatarPrsTimer() && seat->getBarhand() && seat->getPlname());
            EXPECT_FALSE(seat->getAvatarPrsTimer()->isVisible()) << seat->getPname();
            EXPECT_EQ(seat->getAvatarPrsTimer()->getNumberOfRunningActions(), 0u) << seat->getPname();
            EXPECT_FALSE(seat->getBarhand()->isVisible()) << seat->getPname();
            EXPECT_EQ(seat->getPlname()->getTextColor(), engine::Color4B(153, 153, 153, 150)) << seat->getPname();
        }
        closeAdPageIfShown();
        tapOn(*back);
        harness->advance(1.5);  // the coins land
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menuScene) << "the same menu instance";
        ASSERT_EQ(runningMenu(), menu);
        ASSERT_NE(s.coinsLabel, nullptr);
        EXPECT_EQ(s.coinsLabel->getString(), dotted(expected));
        EXPECT_FALSE(dialogPanel()->isVisible());
        EXPECT_EQ(AdmobHelper::getInterstitialRequests(), std::vector<int>{1}) << "only the result's interstitial";
    }
    EXPECT_EQ(key, c.wanted) << "no match of " << kMatchLimit << " ended so";
}

INSTANTIATE_TEST_SUITE_P(TwoThreeAndFourSeats, ComputerMatch,
                         ::testing::Values(MatchCase{2, 30, 50, 100, 0, "slYouWin"},
                                           MatchCase{3, std::nullopt, 50, 100, 450, "slYouLose"},
                                           MatchCase{4, 1000, 50, 200, 950, "slYouWin"}));

}  // namespace
}  // namespace modes_test
