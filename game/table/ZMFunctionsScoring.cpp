// Scores as the table shows them: the score display, the combination badges, and the
// announcement board of a deferred ronda/tringa payment.

#include "table/ZMFunctions.h"

#include "base/LanguageManager.h"
#include "base/ZMTextDirection.h"
#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/label.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMTableView.h"
#include "rules/decisions/ronda_announcement.h"

#include <algorithm>

namespace {

constexpr float kBoardFontSize = 20;
const engine::Color4B kBoardTextColor{222, 222, 222, 255};
// Seconds. An announcement makes three moves of this length around one stay, so it runs for 3 ×
// 0.2 + 2.0 = 2.6 seconds.
constexpr float kBoardMove = 0.2f;
constexpr float kBoardStay = 2.0f;

// The share of the board's height the two lines may fill.
constexpr float kBoardFill = 0.9f;

ZMShared& shared() { return *ZMShared::getInstance(); }

std::string localised(std::string_view key) { return LanguageManager::getInstance()->getStringForKey(key); }

engine::Label* boardLabel(const std::string& text) {
    engine::Label* label = ronda::widgets::gameLabel(text, kBoardFontSize);
    label->setTextColor(kBoardTextColor);
    return label;
}

// The title sits one line height below the board's top and the line in the middle; with a tall
// font (Arabic) they would overlap, so they are then stacked, centred on the board, and scaled
// down together if the board is too low for both.
void stackIfOverlapping(engine::Label& title, engine::Label& line, engine::Size board) {
    const float titleHeight = title.getContentSize().height, lineHeight = line.getContentSize().height;
    // Expects the anchors showAnnouncement sets: the title's y is its top edge, the line's y is
    // its middle.
    const float titleBottom = title.getPositionY() - titleHeight;
    if (line.getPositionY() + lineHeight * 0.5f <= titleBottom) return;
    const float block = titleHeight + lineHeight;
    // On a board 100 high with two texts 60 high, block is 120 and the scale 90 / 120 = 0.75. The
    // title's top then goes to 50 + 45 = 95 and the line's middle to 95 - 90 × 0.75 = 27.5, so the
    // pair fills 5 to 95.
    const float scale = std::min(1.0f, board.height * kBoardFill / block);
    const float top = board.height * 0.5f + block * scale * 0.5f;
    title.setScale(scale);
    line.setScale(scale);
    title.setPositionY(top);
    line.setPositionY(top - (titleHeight + lineHeight * 0.5f) * scale);
}

}  // namespace

// The value only decides whether to refresh. The number shown is the sum of the seat's points
// list, so the points must be in that list before this call.
void ZMFunctions::printScore(ZMPlayerBean* seat, int value) {
    if (value < 1) return;
    showScore(seat);
}

void ZMFunctions::rondaTringaProcessing(ZMPlayerBean* seat) {
    if (seat->getRonda() == 0 && seat->getTringa() == 0) return;
    // A seat holding both combinations shows the tringa badge only.
    engine::Sprite* badge = seat->getTringa() != 0 ? seat->getStringa() : seat->getSronda();
    if (!badge) return;
    badge->stopAllActions();
    badge->setVisible(true);
    badge->setOpacity(255);
    // Takes 2.7 seconds and ends with the badge half size and slightly faded, but still visible:
    // no step here hides it.
    badge->runAction(engine::Sequence::create(engine::FadeIn::create(0.3f), engine::DelayTime::create(0.9f),
                                              engine::FadeTo::create(1.0f, 199), engine::ScaleTo::create(0.5f, 0.5f)));
}

// The winner is read only when the outcome does not name each winner; in that case it must not be
// null.
void ZMFunctions::showAnnouncement(const ronda::rules::CombinationOutcome& outcome, const ZMPlayerBean* winner) {
    ZMShared& s = shared();
    const std::string key(outcome.key);
    const std::string title = localised(ronda::rules::deferredTitleKey(key));
    const int score = outcome.score;
    const std::string name = ronda::rules::namesEachWinner(outcome) ? localised("zm_each") : winner->getPname();
    const std::string line =
        inPlayerDirection(ronda::rules::announcementLine(name, localised("zm_win_"), score, localised("zm_pt")));
    engine::Sprite* board = s.announcementBoard.get();
    if (!board) return;

    const engine::Size size = board->getContentSize();
    const float x = board->getPositionX();
    // A board 200 high starts at -300, below the screen; x is kept, so it moves straight up and
    // down.
    board->setPosition(x, -1.5f * size.height);
    engine::RefPtr<engine::Label> titleLabel(boardLabel(title));
    titleLabel->setAnchorPoint({0.5f, 1});
    titleLabel->setPosition(size.width * 0.5f, size.height - titleLabel->getContentSize().height);
    engine::RefPtr<engine::Label> lineLabel(boardLabel(line));
    lineLabel->setAnchorPoint({0.5f, 0.5f});
    lineLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
    // Must follow the anchors and positions above, since it compares and may replace them.
    stackIfOverlapping(*titleLabel, *lineLabel, size);
    board->addChild(titleLabel.get());
    board->addChild(lineLabel.get());

    board->setVisible(true);
    // The board rises 50 points past the middle, settles back, waits, then leaves. The final
    // callback holds its own references to both labels and takes them off, so the next
    // announcement finds the board without old text.
    board->runAction(engine::Sequence::create(
        engine::MoveTo::create(kBoardMove, {x, s.visibleHeight * 0.5f + 50}),
        engine::MoveTo::create(kBoardMove, {x, s.visibleHeight * 0.5f}), engine::DelayTime::create(kBoardStay),
        engine::MoveTo::create(kBoardMove, {x, -1.5f * size.height}), engine::CallFunc::create([titleLabel, lineLabel] {
            titleLabel->removeFromParent();
            lineLabel->removeFromParent();
        })));
}
