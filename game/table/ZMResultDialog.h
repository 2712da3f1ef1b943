#pragma once
// The match result dialog, opened by the controller's winningDialog when the last cards are
// taken: the title of the result key ("slYouWin", "slYouLose", "slYouDraw") in its colour,
// a row of name and score for every seat, the closing voice line, the prize for a win or a
// draw with its coin flight and rain, and the back button (tag 303) that leaves the table.
// Built on the shared dialog panel. Main thread only.

#include <functional>
#include <string>

namespace ZMResultDialog {

inline constexpr int kPanelTag = 5;
inline constexpr int kBackButtonTag = 303;
inline constexpr int kPlayAgainButtonTag = 304;
// Names of the coin-change label and of the winners' name labels on the panel.
inline constexpr const char* kCoinChangeName = "coinChange";
inline constexpr const char* kWinnerName = "winner";

void open(const std::string& key);
// Told of each result once its dialog is open and the prize paid (empty: nobody).
void setResultObserver(std::function<void(const std::string& key)> observer);
// The key of the latest opening; empty when none since the last forget().
const std::string& shownKey();
void forget();

}  // namespace ZMResultDialog
