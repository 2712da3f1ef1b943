// Scores and the ronda/tringa comparison of each deal: the score display, the combination
// badges, the payments made at once, and the announcement board of the deferred ones.

#include "table/ZMFunctions.h"

#include "base/LanguageManager.h"
#include "base/ZMTextDirection.h"
#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/label.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMGameBean.h"
#include "base/ZMPlayerBean.h"
#include "table/ZMPlaythrough.h"
#include "table/ZMTableView.h"
#include "rules/decisions/ronda_announcement.h"
#include "rules/decisions/ronda_tringa.h"

#include <algorithm>
#include <memory>

namespace {

constexpr float kBoardFontSize = 20;
const engine::Color4B kBoardTextColor{222, 222, 222, 255};
constexpr float kBoardMove = 0.2f;
constexpr float kBoardStay = 2.0f;

// The share of the board's height the two lines may fill.
constexpr float kBoardFill = 0.9f;

ZMShared& shared() { return *ZMShared::getInstance(); }

std::string localised(std::string_view key) { return LanguageManager::getInstance()->getStringForKey(key); }

void pay(ZMPlayerBean* seat, int points, std::string_view reason) {
    seat->getPoints().push_back(points);
    ZMPlaythrough::award(ronda::view::seatIndex(seat), points, reason);
    ZMFunctions::getInstance()->printScore(seat, points);
}

// The comparison recorded in the game record, in the decisions' terms.
ronda::rules::CombinationOutcome recordedOutcome(const ZMGameBean& record, const std::string& key) {
    ronda::rules::CombinationOutcome outcome;
    outcome.key = key;
    outcome.score = record.getScore();
    for (const ZMPlayerBean* winner : record.getPlayers()) outcome.winners.push_back(ronda::view::seatIndex(winner));
    return outcome;
}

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
    const float titleBottom = title.getPositionY() - titleHeight;
    if (line.getPositionY() + lineHeight * 0.5f <= titleBottom) return;
    const float block = titleHeight + lineHeight;
    const float scale = std::min(1.0f, board.height * kBoardFill / block);
    const float top = board.height * 0.5f + block * scale * 0.5f;
    title.setScale(scale);
    line.setScale(scale);
    title.setPositionY(top);
    line.setPositionY(top - (titleHeight + lineHeight * 0.5f) * scale);
}

}  // namespace

void ZMFunctions::printScore(ZMPlayerBean* seat, int value) {
    if (value < 1) return;
    showScore(seat);
}

void ZMFunctions::rondaTringaProcessing(ZMPlayerBean* seat) {
    if (seat->getRonda() == 0 && seat->getTringa() == 0) return;
    engine::Sprite* badge = seat->getTringa() != 0 ? seat->getStringa() : seat->getSronda();
    if (!badge) return;
    badge->stopAllActions();
    badge->setVisible(true);
    badge->setOpacity(255);
    badge->runAction(engine::Sequence::create(engine::FadeIn::create(0.3f), engine::DelayTime::create(0.9f),
                                              engine::FadeTo::create(1.0f, 199), engine::ScaleTo::create(0.5f, 0.5f)));
}

void ZMFunctions::tringaRondaCalcul() {
    ZMShared& s = shared();
    s.gameBean = std::make_unique<ZMGameBean>();
    const auto combinations = ronda::view::combinationsOfSeats();
    const ronda::rules::CombinationOutcome outcome = ronda::rules::compareCombinations(combinations);
    std::vector<ZMPlayerBean*> winners;
    for (int seat : outcome.winners) winners.push_back(s.players[seat]);
    s.gameBean->setPlayers(winners);
    s.gameBean->setTmpScoreRondaTringa(std::string(outcome.key), outcome.score);
    if (outcome.paidAtOnce) pay(s.players[outcome.best], outcome.score, outcome.key);
}

bool ZMFunctions::processRTBeforeDispatch(bool /*flag*/, const std::string& mode) {
    ZMShared& s = shared();
    ZMGameBean& record = *s.gameBean;
    const std::string key = record.getScoreType();
    const ronda::rules::CombinationOutcome outcome = recordedOutcome(record, key);
    const std::string title =
        ronda::rules::paysBeforeNextHand(outcome) ? localised(ronda::rules::deferredTitleKey(key)) : std::string();
    if (title.empty()) {
        record.init();
        return false;
    }

    const int score = record.getScore();
    const std::vector<ZMPlayerBean*> winners = record.getPlayers();
    for (ZMPlayerBean* winner : winners) pay(winner, score, key);

    auto dealNext = [this, mode] {
        if (mode == "CPU") dispatchCardsProcess();
    };
    // The next hand comes when the board has gone, on the table's clock: a board that could
    // not be made, or whose moves were stopped, holds the deal as long.
    ronda::view::runAfter(s.tableLayer, 3 * kBoardMove + kBoardStay, dealNext);
    showAnnouncement(outcome, winners.front());
    record.init();
    return true;
}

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
    board->setPosition(x, -1.5f * size.height);
    engine::RefPtr<engine::Label> titleLabel(boardLabel(title));
    titleLabel->setAnchorPoint({0.5f, 1});
    titleLabel->setPosition(size.width * 0.5f, size.height - titleLabel->getContentSize().height);
    engine::RefPtr<engine::Label> lineLabel(boardLabel(line));
    lineLabel->setAnchorPoint({0.5f, 0.5f});
    lineLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
    stackIfOverlapping(*titleLabel, *lineLabel, size);
    board->addChild(titleLabel.get());
    board->addChild(lineLabel.get());

    board->setVisible(true);
    board->runAction(engine::Sequence::create(
        engine::MoveTo::create(kBoardMove, {x, s.visibleHeight * 0.5f + 50}),
        engine::MoveTo::create(kBoardMove, {x, s.visibleHeight * 0.5f}), engine::DelayTime::create(kBoardStay),
        engine::MoveTo::create(kBoardMove, {x, -1.5f * size.height}), engine::CallFunc::create([titleLabel, lineLabel] {
            titleLabel->removeFromParent();
            lineLabel->removeFromParent();
        })));
}
