#include "rules/decisions/result_key.h"

namespace ronda::rules {

// The top seat is the first seat met with a score strictly above every earlier one and above
// 0, so a 0 to 0 table has no top and is a loss (it cannot happen: all 40 cards score). A
// win becomes a draw only when the last seat ties seat 0; a tie with a middle seat stays a win.
std::string_view resultKey(std::span<const int> scores) {
    int topSeat = -1;
    int topScore = 0;
    for (int seat = 0; seat < static_cast<int>(scores.size()); ++seat) {
        if (scores[seat] > topScore) {
            topScore = scores[seat];
            topSeat = seat;
        }
    }
    if (topSeat != 0) return "slYouLose";
    return scores.back() == scores.front() ? "slYouDraw" : "slYouWin";
}

}  // namespace ronda::rules
