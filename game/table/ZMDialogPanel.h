#pragma once
// What the table dialogs share on the wood panel `dialogPanel`: its rest position below the
// screen, the slide-in from below, and the caption buttons.
// Main thread only.

#include <string>

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace ZMDialogPanel {

inline constexpr const char* kButtonImage = "img/button-dialog.png";
// The panel's tag while it holds the leave confirmation.
inline constexpr int kLeaveConfirmationTag = 1;
// How long after a panel closed on its own the table refuses touches.
inline constexpr double kAfterCloseSeconds = 0.5;

// Centred, two panel heights below the screen, hidden.
void park(engine::Sprite* panel);
// Made visible, then moved to 50 points above the screen's middle and down to the middle,
// each move lasting `stepSeconds`. While it shows, a touch on the panel goes to its buttons
// or nowhere: never to the hand cards it covers.
void slideIn(engine::Sprite* panel, float stepSeconds);

// Hides a panel the game closes rather than the player (a clock that played for them): for
// kAfterCloseSeconds afterwards the table refuses touches, so that a click meant for the
// dialog never lands on what lay under it.
void closeOnItsOwn(engine::Sprite* panel);
bool closedOnItsOwnJustNow();
// A table's new panel has not closed yet: forgets when the previous one did (the clock that
// stamped it may have started again since).
void forgetClosing();
// The leave confirmation is showing.
bool confirmsLeaving(const engine::Sprite* panel);

// A button sprite and its caption: the localised text of `textKey` in white at size 15.
struct CaptionButton {
    engine::Sprite* button;
    engine::Label* caption;
    // The horizontal stretch that fits the caption: (caption width + 20) / button width.
    float stretch;
};
CaptionButton captionButton(const std::string& textKey, int tag);

}  // namespace ZMDialogPanel
