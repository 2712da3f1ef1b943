/*
 * Plays a running match through to its result dialog by tapping a playable card each time one
 * appears, and finds a label on the dialog panel by comparing its string with the localised text
 * of a key.
 */
#include "game/modes/launched_game.h"

#include "base/LanguageManager.h"
#include "engine/label.h"
#include "game/play/table_fixture.h"
#include "base/ZMPlayerBean.h"

namespace modes_test {

std::string LaunchedGame::playToResult() {
    // Far above a match's length: 36 cards, each with its flights, windows and announcements.
    constexpr double kMatchLimit = 3600;
    int taps = 0;
    const auto myMoveOrResult = [] {
        return !ZMResultDialog::shownKey().empty() || ronda::play_test::tappableCard() != nullptr;
    };
    // The wait ends on a move, a result or the time limit; only a move lets the loop go on, so
    // tappableCard has a card to give below.
    while (harness->advanceUntil(myMoveOrResult, kMatchLimit, 0) && ZMResultDialog::shownKey().empty()) {
        harness->tap(ronda::play_test::TableFixture::screenPoint(ronda::play_test::tappableCard(taps++)));
        harness->advance(0);
    }
    // Let the dialog finish sliding in.
    harness->advance(1);
    return ZMResultDialog::shownKey();
}

engine::Label* LaunchedGame::panelLabel(const std::string& key) {
    const std::string text = LanguageManager::getInstance()->getStringForKey(key);
    for (engine::Node* child : dialogPanel()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == text) return label;
    return nullptr;
}

}  // namespace modes_test
