/*
 * Turns the shared dialog panel into the result of a match. open() drives it all: it adds a title
 * and one row per seat, then passes what the rows found to resultLook(), which settles prize,
 * title colour and sound. After that the competition is told, the panel slides in, the score is
 * reported and the observer is called. The last key and the observer are kept in function-local
 * statics, while the panel and the seats come from ZMShared.
 */
#include "modes/ZMResultDialog.h"

#include "app/AdmobHelper.h"
#include "app/FirebaseHelper.h"
#include "app/GAHelper.h"
#include "app/LanguageManager.h"
#include "app/ZMJNIHelper.h"
#include "app/ZMShared.h"
#include "app/ZMSharedPrefs.h"
#include "engine/director.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "modes/ZMCompetitionUtils.h"
#include "modes/ZMDialogPanel.h"
#include "modes/ZMSoundEffects.h"
#include "modes/ZMWinRain.h"
#include "modes/decisions/result_look.h"
#include "rules/ZMFunctions.h"
#include "rules/ZMFunctionsWidgets.h"
#include "rules/ZMPlayerBean.h"
#include "rules/ZMRandom.h"
#include "rules/ZMTouchListener.h"
#include "rules/ZMTurnClock.h"
#include "ui/ZMHomeMenu.h"

#include <algorithm>
#include <cstdint>

namespace ZMResultDialog {

namespace {

constexpr int kPrizeInterstitial = 1;
constexpr int kRainLayer = 10;
constexpr float kRainSparkSize = 15;
constexpr float kEntranceStep = 0.2f;
constexpr float kRowStep = 30;
// The rows keep this far above the top of the back button, which sits on the panel's edge.
constexpr float kRowsAboveButton = 4;

std::string& lastKey() {
    static std::string key;
    return key;
}

std::function<void(const std::string&)>& resultObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

ZMShared& shared() { return *ZMShared::getInstance(); }

// Anchored at its lower left corner, so the name and the score of a seat line up when given the
// same y.
engine::Label* rowLabel(const std::string& text, float x, float y) {
    engine::Label* label = ronda::widgets::gameLabel(text, 15);
    label->setTextColor(engine::Color4B::WHITE);
    label->setAnchorPoint({0, 0});
    label->setPosition(x, y);
    return label;
}

// What the rows tell about the match.
struct Rows {
    bool zorbatAtTable = false;
    // Stays "0" when no seat has player type 'y'.
    std::string myScoreText = "0";
    // That seat's score plus 5 for each player: a score of 12 with 2 players posts 22.
    std::int64_t postedScore = 0;
};

// Rows 30 apart, closer when four of them would reach down to the back button.
float rowStep(float firstY, std::size_t rows) {
    // Fewer than two rows need no spacing, and leaving here keeps the unsigned rows - 1 from being
    // 0 or wrapping round.
    if (rows < 2) return kRowStep;
    const engine::Sprite* button = ronda::widgets::spriteOrBlank(ZMDialogPanel::kButtonImage);
    const float lowest = button->getContentSize().height * 0.5f + kRowsAboveButton;
    // With firstY 100 and lowest 24, four rows get 76 / 3, about 25.3, and the last one lands on
    // 24; three rows keep the full 30 and end at 40.
    return std::min(kRowStep, (firstY - lowest) / static_cast<float>(rows - 1));
}

// One row per seat; each seat's turn widgets are put to rest.
Rows addRows(engine::Sprite* panel, float firstY) {
    ZMShared& s = shared();
    Rows rows;
    float y = firstY;
    const float step = rowStep(firstY, s.players.size());
    for (ZMPlayerBean* seat : s.players) {
        if (engine::Sprite* bar = seat->getBarhand()) {
            bar->setVisible(false);
            bar->stopAllActions();
        }
        ZMTurnClock::putToRest(*seat);
        // Only an active seat counts here, though inactive ones still get a row.
        if (seat->isActif() && seat->getPid() == ZMSoundEffects::kZorbatId) rows.zorbatAtTable = true;
        const std::string score = std::to_string(seat->getScore());
        panel->addChild(rowLabel(seat->getPname(), 30, y));
        panel->addChild(rowLabel(score, panel->getContentSize().width - 80, y));
        if (seat->getPlayerType() == 'y') {
            rows.myScoreText = score;
            rows.postedScore = seat->getScore() + 5 * s.playerCount;
        }
        y -= step;
    }
    return rows;
}

void payPrize() {
    // A table opened without a chosen entry has no prize to pay.
    const ZMHomeMenu* entry = shared().selectedEntry;
    // The reward call is made even without an entry, with 0 coins.
    ZMFunctions::getInstance()->onRewardCoins(entry ? entry->getWinCoins() : 0);
}

void reportScore(const Rows& rows) {
    ZMShared& s = shared();
    GAHelper::trackEventPostScore(rows.postedScore);
    const std::string label = "W-Score=" + rows.myScoreText;
    if (s.onlineMode) {
        GAHelper::trackEvent("GPG Screen", "GPG-Winnig", label);
        // A missing seat counts as 0, so the call below has two scores to pass whatever the number
        // of seats.
        const int first = s.players.size() > 0 ? s.players[0]->getScore() : 0;
        const int second = s.players.size() > 1 ? s.players[1]->getScore() : 0;
        ZMJNIHelper::gameAction(10, first, second);
    } else {
        GAHelper::trackEvent("CPU Screen", "CPU-Winnig", label);
    }
}

// A competition match tells the bracket how it ended, once the prize is paid.
void noteCompetitionMatch(const std::string& key) {
    ZMCompetitionUtils& competition = *ZMCompetitionUtils::getInstance();
    if (!competition.isActive()) return;
    std::vector<int> scores;
    // The scores keep the order of the seats, so an index here is an index into players.
    for (const ZMPlayerBean* seat : shared().players) scores.push_back(seat->getScore());
    const std::int64_t balance =
        ZMSharedPrefs::getLong(ZMShared::ON_COINS, FirebaseHelper::getInstance()->getCoinsStart());
    competition.matchPlayed(key, scores, balance);
}

void addBackButton(engine::Sprite* panel) {
    auto button = ZMDialogPanel::captionButton("ad_back", kBackButtonTag);
    // Height 0 puts the button on the panel's bottom edge with its upper half inside, which is the
    // half that rowStep() leaves room for.
    const engine::Vec2 at{panel->getContentSize().width * 0.5f, 0};
    button.button->setPosition(at);
    button.caption->setPosition(at);
    panel->addChild(button.button);
    panel->addChild(button.caption);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch* touch, engine::Event* event) {
        return ZMTouchListener::getInstance()->onTouchBeganBack(touch, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button.button);
}

}  // namespace

void open(const std::string& key) {
    ZMShared& s = shared();
    // Stored before the panel test, so shownKey() gives the outcome even when there is no panel to
    // show it on.
    lastKey() = key;
    engine::Sprite* panel = s.dialogPanel.get();
    if (!panel) return;

    AdmobHelper::showInterstitial(kPrizeInterstitial);
    // The panel also serves the leave confirmation, so its scale, children and tag are set anew
    // before it is filled.
    panel->setScale(1);
    panel->removeAllChildrenWithCleanup(true);
    panel->setTag(kPanelTag);
    if (engine::Sprite* board = s.announcementBoard.get(); board && board->getParent())
        board->removeAllChildrenWithCleanup(true);
    // Taken before the outcome is looked up, so this step uses up one rand() value whatever the
    // key.
    const int draw = ZMRandom::cRand();

    const engine::Size size = panel->getContentSize();
    engine::Label* title = ronda::widgets::gameLabel(LanguageManager::getInstance()->getStringForKey(key), 30);
    title->enableOutline(engine::Color4B::WHITE, 1);
    title->setAnchorPoint({0.5f, 0.8f});
    const float titleHeight = title->getContentSize().height;
    title->setPosition(size.width * 0.5f, size.height - titleHeight * 0.5f);
    panel->addChild(title);

    // Equals the panel height less twice the title height, cut to a whole number: a panel of 300
    // with a title of 36.4 gives 227.2, so the first row sits at 227.
    const float firstRow = static_cast<float>(static_cast<int>(title->getPositionY() - 1.5f * titleHeight));
    const Rows rows = addRows(panel, firstRow);

    // Needs the finished rows, since they tell whether that seat is at the table. A key without a
    // look gets no prize, colour or sound, but the steps after it still run.
    const auto look = ronda::modes::resultLook(key, rows.zorbatAtTable, draw);
    if (look && look->pays) {
        payPrize();
        // The rain goes on a root layer rather than on the panel, and is left out when that layer
        // does not exist; the prize is paid either way.
        if (engine::Node* layer = shared().rootLayer(kRainLayer)) ZMWinRain::add(*layer, kRainSparkSize);
    }
    if (look) {
        title->setTextColor(look->titleColor);
        ZMSoundEffects::play(look->line);
    }
    noteCompetitionMatch(key);

    ZMDialogPanel::slideIn(panel, kEntranceStep);
    addBackButton(panel);
    reportScore(rows);
    // Called last, so the observer finds the panel filled and the score already reported.
    if (resultObserver()) resultObserver()(key);
}

void setResultObserver(std::function<void(const std::string& key)> observer) { resultObserver() = std::move(observer); }

const std::string& shownKey() { return lastKey(); }

// Empties the remembered key only; a panel on screen stays as it is.
void forget() { lastKey().clear(); }

}  // namespace ZMResultDialog
