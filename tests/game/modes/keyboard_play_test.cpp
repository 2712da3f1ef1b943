// The game played with the keyboard alone: a whole match against the computer (the menu entry,
// every card and the result's back button reached with the arrows and chosen with Enter or
// Space), and the settings dialog, which holds the focus while it is open.

#include "engine/event_dispatcher.h"
#include "engine/keyboard_focus.h"
#include "game/modes/launched_game.h"
#include "game/play/table_fixture.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardSprite.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMTouchListener.h"

#include <algorithm>

namespace modes_test {
namespace {

class KeyboardPlay : public LaunchedGame {
protected:
    void press(engine::KeyCode key) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(key);
        engine::Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(key);
        harness->advance(0);
    }
    // Walks the focus with `way`, then the other ways, until `wanted` holds for the focused
    // node; false when it never does.
    bool focusOn(const std::function<bool(engine::Node*)>& wanted, engine::KeyCode way, engine::KeyCode back) {
        constexpr int kSteps = 12;
        for (engine::KeyCode key : {way, back, engine::KeyCode::Down, engine::KeyCode::Up, way}) {
            for (int step = 0; step < kSteps; ++step) {
                engine::Node* focused = focus->focused();
                if (focused && wanted(focused)) return true;
                press(key);
            }
        }
        return focus->focused() && wanted(focus->focused());
    }
    std::unique_ptr<engine::KeyboardFocus> focus;
};

TEST_F(KeyboardPlay, AWholeMatchIsPlayedFromTheMenuAndBackByKeysAlone) {
    useList({computerEntry(2, 50, 100)});
    ZMSceneMenu* menu = launch(2);
    ASSERT_NE(menu, nullptr);
    focus = std::make_unique<engine::KeyboardFocus>(*engine::Director::getInstance());
    focus->setChoosable(ZMTouchListener::mayChoose);  // as the program sets it
    engine::Scene* menuScene = engine::Director::getInstance()->getRunningScene();

    engine::Node* entry = menu->getEntryButtons()[menu->getCurrentEntry()];
    ASSERT_TRUE(focusOn([&](engine::Node* n) { return n == entry; }, engine::KeyCode::Right, engine::KeyCode::Left))
        << "the game-list entry is never focused";
    press(engine::KeyCode::Enter);
    harness->advanceUntil([] { return runningTable() != nullptr && !isInTransition(); }, 5, 0);
    ASSERT_NE(runningTable(), nullptr) << "Enter on the entry opens the table";

    ZMShared& s = *ZMShared::getInstance();
    ZMPlayerBean* me = s.players[0];
    int plays = 0;
    const auto myMoveOrResult = [] {
        return !ZMResultDialog::shownKey().empty() || ronda::play_test::tappableCard() != nullptr;
    };
    while (harness->advanceUntil(myMoveOrResult, 3600, 0) && ZMResultDialog::shownKey().empty()) {
        SCOPED_TRACE(::testing::Message() << "play " << plays);
        // A card it may play now (in a darba answer window only one of the same rank).
        const auto playable = [&](engine::Node* n) {
            for (ZMCardBean* card : me->getCards())
                if (card->getAnimatedSprite() == n &&
                    (!s.lastPlayedCard || card->getCode() == s.lastPlayedCard->getCode()))
                    return true;
            return false;
        };
        // The focus never offers a card that is not the player's to play now.
        for (const engine::KeyboardFocus::Target& target : focus->targets())
            if (dynamic_cast<ZMCardSprite*>(target.node)) ASSERT_TRUE(playable(target.node));
        ASSERT_TRUE(focusOn(playable, plays % 2 ? engine::KeyCode::Left : engine::KeyCode::Right,
                            plays % 2 ? engine::KeyCode::Right : engine::KeyCode::Left))
            << "no card it may play is ever focused";
        const std::size_t held = me->getCards().size();
        press(plays % 3 ? engine::KeyCode::Enter : engine::KeyCode::Space);
        ASSERT_EQ(me->getCards().size(), held - 1) << "the chosen card was not played";
        ++plays;
    }
    harness->advance(1);  // the dialog slides in
    ASSERT_FALSE(ZMResultDialog::shownKey().empty()) << "the match reached no result";
    EXPECT_EQ(plays, 18) << "a two-seat match: 18 cards of the local player";

    engine::Node* back = dialogPanel()->getChildByTag(ZMResultDialog::kBackButtonTag);
    ASSERT_NE(back, nullptr);
    // "Play again" stands beside it, so the walk goes sideways as well as up and down.
    ASSERT_TRUE(focusOn([&](engine::Node* n) { return n == back; }, engine::KeyCode::Left, engine::KeyCode::Right))
        << "the result's back button is never focused";
    press(engine::KeyCode::Enter);
    harness->advance(1.5);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menuScene) << "back on the same menu";
}

TEST_F(KeyboardPlay, TheSettingsDialogHoldsTheFocusUntilItsCloseButtonIsChosen) {
    constexpr int kCloseTag = 5010;
    useList({computerEntry(2, 50, 100)});
    ZMSceneMenu* menu = launch(3);
    ASSERT_NE(menu, nullptr);
    focus = std::make_unique<engine::KeyboardFocus>(*engine::Director::getInstance());
    focus->setChoosable(ZMTouchListener::mayChoose);
    engine::Node* settings = menu->getContentLayer()->getChildByTag(ZMSceneMenu::kSettingsButtonTag);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(focusOn([&](engine::Node* n) { return n == settings; }, engine::KeyCode::Up, engine::KeyCode::Right));
    press(engine::KeyCode::Space);
    harness->advance(0.5);
    engine::Sprite* panel = menu->getSettingsPanel();
    ASSERT_TRUE(panel->isVisible());

    // Behind the overlay nothing of the menu may be chosen: every choice lies on the panel.
    const std::vector<engine::KeyboardFocus::Target> choices = focus->targets();
    ASSERT_FALSE(choices.empty());
    const engine::Rect onPanel(panel->convertToWorldSpace({0, 0}), panel->getContentSize());
    for (const engine::KeyboardFocus::Target& choice : choices)
        EXPECT_TRUE(onPanel.contains(choice.tapPoint)) << choice.tapPoint.x << "," << choice.tapPoint.y;

    engine::Node* close = panel->getChildByTag(kCloseTag);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(focusOn([&](engine::Node* n) { return n == close; }, engine::KeyCode::Up, engine::KeyCode::Right));
    press(engine::KeyCode::Enter);
    EXPECT_FALSE(panel->isVisible());
    // The menu's own choices come back.
    ASSERT_TRUE(focusOn([&](engine::Node* n) { return n == settings; }, engine::KeyCode::Up, engine::KeyCode::Right));
}

}  // namespace
}  // namespace modes_test
