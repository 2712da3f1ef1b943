#include "table/ZMResultDialog.h"

#include "table/AdmobHelper.h"
#include "base/FirebaseHelper.h"
#include "base/GAHelper.h"
#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/director.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "base/ZMCompetitionUtils.h"
#include "table/ZMDialogPanel.h"
#include "table/ZMSoundEffects.h"
#include "table/ZMWinRain.h"
#include "table/decisions/result_look.h"
#include "table/decisions/result_rows.h"
#include "table/ZMFunctions.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMPlayerBean.h"
#include "base/ZMRandom.h"
#include "table/ZMTouchListener.h"
#include "table/ZMTurnClock.h"
#include "base/ZMEntryChooser.h"
#include "base/ZMHomeMenu.h"

#include <algorithm>
#include <cstdint>

namespace ZMResultDialog {

namespace {

constexpr int kPrizeInterstitial = 1;
// The rain falls behind the dialog's panel, so it never hides the texts.
constexpr int kRainBelowPanel = -1;
constexpr float kRainSparkSize = 15;
constexpr float kEntranceStep = 0.2f;
constexpr float kRowStep = 30;
// The rows keep this far above the top of the buttons, which sit on the panel's edge.
constexpr float kRowsAboveButton = 4;
constexpr float kRowMargin = 30;
constexpr float kScoreColumn = 80;
const engine::Color4B kWinnerColour{255, 204, 0, 255};
const engine::Color4B kGainColour{120, 230, 120, 255};
const engine::Color4B kLossColour{255, 120, 110, 255};

std::string& lastKey() {
    static std::string key;
    return key;
}

std::function<void(const std::string&)>& resultObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

ZMShared& shared() { return *ZMShared::getInstance(); }

// A row's text at its reading edge: the left in a left-to-right language, the right otherwise.
engine::Label* rowLabel(const std::string& text, float size, float x, float y, bool rightToLeft) {
    engine::Label* label = ronda::widgets::gameLabel(text, size);
    label->setTextColor(engine::Color4B::WHITE);
    label->setAnchorPoint({rightToLeft ? 1.0f : 0.0f, 0});
    label->setPosition(x, y);
    return label;
}

// What the rows tell about the match.
struct Rows {
    bool zorbatAtTable = false;
    std::string myScoreText = "0";
    std::int64_t postedScore = 0;
};

// Rows 30 apart, closer when they would reach down to the buttons.
float rowStep(float firstY, std::size_t rows) {
    if (rows < 2) return kRowStep;
    // The button's picture is all that is needed of it: its height, none without it.
    const engine::Texture* button = engine::TextureCache::getInstance()->addImage(ZMDialogPanel::kButtonImage);
    const float buttonHeight = button ? button->getContentSize().height : 0;
    const float lowest = buttonHeight * 0.5f + kRowsAboveButton;
    return std::min(kRowStep, (firstY - lowest) / static_cast<float>(rows - 1));
}

// The coins the match moved for the player: the prize paid less the fee its start took.
void addCoinChange(engine::Sprite* panel, float y, std::int64_t change) {
    engine::Label* label = ronda::widgets::gameLabel(ronda::modes::coinChangeText(change), 18);
    label->setTextColor(change > 0 ? kGainColour : change < 0 ? kLossColour : engine::Color4B::WHITE);
    label->setAnchorPoint({0.5f, 0});
    label->setPosition(panel->getContentSize().width * 0.5f, y);
    label->setName(kCoinChangeName);
    panel->addChild(label);
    // The coin picture of the balance beside the number, on its right.
    engine::Sprite* coin = ronda::widgets::spriteOrBlank("cmn/coins.png");
    const float height = coin->getContentSize().height;
    if (height > 0) coin->setScale(label->getContentSize().height * 0.8f / height);
    coin->setAnchorPoint({0, 0.5f});
    coin->setPosition(label->getPositionX() + label->getContentSize().width * 0.5f + 4,
                      y + label->getContentSize().height * 0.5f);
    panel->addChild(coin);
}

// One row per seat, the best score first and every winner in gold; each seat's turn widgets
// are put to rest.
Rows addRows(engine::Sprite* panel, float firstY) {
    ZMShared& s = shared();
    const bool rightToLeft = LanguageManager::getInstance()->isRightToLeft();
    const float width = panel->getContentSize().width;
    const float nameX = rightToLeft ? width - kRowMargin : kRowMargin;
    const float scoreX = rightToLeft ? kScoreColumn : width - kScoreColumn;
    Rows rows;
    std::vector<int> scores;
    for (ZMPlayerBean* seat : s.players) {
        scores.push_back(seat->getScore());
        if (engine::Sprite* bar = seat->getBarhand()) {
            bar->setVisible(false);
            bar->stopAllActions();
        }
        ZMTurnClock::putToRest(*seat);
        if (seat->isActif() && seat->getPid() == ZMSoundEffects::kZorbatId) rows.zorbatAtTable = true;
        if (seat->getPlayerType() == 'y') {
            rows.myScoreText = std::to_string(seat->getScore());
            rows.postedScore = seat->getScore() + 5 * s.playerCount;
        }
    }
    float y = firstY;
    const float step = rowStep(firstY, s.players.size());
    for (const ronda::modes::ResultRow& row : ronda::modes::resultRows(scores)) {
        const ZMPlayerBean* seat = s.players[row.seat];
        engine::Label* name = rowLabel(seat->getPname(), 15, nameX, y, rightToLeft);
        engine::Label* score = rowLabel(std::to_string(seat->getScore()), 15, scoreX, y, rightToLeft);
        if (row.winner) {
            name->setTextColor(kWinnerColour);
            score->setTextColor(kWinnerColour);
            name->setName(kWinnerName);
        }
        panel->addChild(name);
        panel->addChild(score);
        y -= step;
    }
    return rows;
}

// The prize paid.
std::int64_t payPrize() {
    // A table opened without a chosen entry has no prize to pay.
    const ZMHomeMenu* entry = shared().selectedEntry;
    const std::int64_t prize = entry ? entry->getWinCoins() : 0;
    ZMFunctions::getInstance()->onRewardCoins(prize);
    return prize;
}

void reportScore(const Rows& rows) {
    ZMShared& s = shared();
    GAHelper::trackEventPostScore(rows.postedScore);
    const std::string label = "W-Score=" + rows.myScoreText;
    if (s.onlineMode) {
        GAHelper::trackEvent("GPG Screen", "GPG-Winnig", label);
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
    for (const ZMPlayerBean* seat : shared().players) scores.push_back(seat->getScore());
    const std::int64_t balance =
        ZMSharedPrefs::getLong(ZMShared::ON_COINS, FirebaseHelper::getInstance()->getCoinsStart());
    competition.matchPlayed(key, scores, balance);
}

// Leaves the table for the menu, then chooses the same entry there as its button would, so
// that the fee is checked and taken again.
void playAgain(ZMHomeMenu* entry) {
    ZMFunctions::getInstance()->backMenu();
    // The menu shows again once the next frame has swapped the scenes; choosing the entry
    // before would push the new table over the one that is leaving.
    engine::MainThreadQueue& queue = engine::Director::getInstance()->getScheduler()->getMainThreadQueue();
    queue.post([&queue, entry] {
        queue.post([entry] {
            if (auto* menu = dynamic_cast<ZMEntryChooser*>(shared().menuLayer)) menu->chooseEntry(entry);
        });
    });
}

bool touchBeganPlayAgain(engine::Touch* touch, engine::Event* event) {
    engine::Node* target = event ? event->getCurrentTarget() : nullptr;
    if (!target || !target->isVisible() || !touch) return false;
    const engine::Vec2 at = target->convertToNodeSpace(touch->getLocation());
    const engine::Size size = target->getContentSize();
    if (!engine::Rect(0, 0, size.width, size.height).contains(at)) return false;
    if (engine::Sprite* panel = shared().dialogPanel.get()) {
        panel->setVisible(false);
        panel->setPosition(shared().visibleWidth * 0.5f, -2 * panel->getContentSize().height);
        panel->removeAllChildren();
    }
    playAgain(shared().selectedEntry);
    return true;
}

void addButton(engine::Sprite* panel, const char* textKey, int tag, float x,
               std::function<bool(engine::Touch*, engine::Event*)> onTouchBegan) {
    auto button = ZMDialogPanel::captionButton(textKey, tag);
    const engine::Vec2 at{x, 0};
    button.button->setPosition(at);
    button.caption->setPosition(at);
    panel->addChild(button.button);
    panel->addChild(button.caption);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = std::move(onTouchBegan);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button.button);
}

// "Play again" beside "Back" when the same entry can be chosen again from the menu beneath:
// a competition leads on through its bracket instead.
void addButtons(engine::Sprite* panel) {
    const auto back = [](engine::Touch* touch, engine::Event* event) {
        return ZMTouchListener::getInstance()->onTouchBeganBack(touch, event);
    };
    const float width = panel->getContentSize().width;
    const bool offerAgain = shared().selectedEntry && dynamic_cast<ZMEntryChooser*>(shared().menuLayer) &&
                            !ZMCompetitionUtils::getInstance()->isActive();
    if (!offerAgain) {
        addButton(panel, "ad_back", kBackButtonTag, width * 0.5f, back);
        return;
    }
    // The way on stands where the reading ends: on the right, or on the left in Arabic.
    const bool rightToLeft = LanguageManager::getInstance()->isRightToLeft();
    addButton(panel, "ad_back", kBackButtonTag, width * (rightToLeft ? 0.72f : 0.28f), back);
    addButton(panel, "play_again", kPlayAgainButtonTag, width * (rightToLeft ? 0.28f : 0.72f), touchBeganPlayAgain);
}

}  // namespace

void open(const std::string& key) {
    ZMShared& s = shared();
    lastKey() = key;
    engine::Sprite* panel = s.dialogPanel.get();
    if (!panel) return;

    AdmobHelper::showInterstitial(kPrizeInterstitial);
    panel->setScale(1);
    panel->removeAllChildrenWithCleanup(true);
    panel->setTag(kPanelTag);
    if (engine::Sprite* board = s.announcementBoard.get(); board && board->getParent())
        board->removeAllChildrenWithCleanup(true);
    const int draw = ZMRandom::cRand();

    const engine::Size size = panel->getContentSize();
    engine::Label* title = ronda::widgets::gameLabel(LanguageManager::getInstance()->getStringForKey(key), 30);
    title->enableOutline(engine::Color4B::WHITE, 1);
    title->setAnchorPoint({0.5f, 0.8f});
    const float titleHeight = title->getContentSize().height;
    title->setPosition(size.width * 0.5f, size.height - titleHeight * 0.5f);
    panel->addChild(title);

    const float coinRow = static_cast<float>(static_cast<int>(title->getPositionY() - 1.5f * titleHeight));
    const Rows rows = addRows(panel, coinRow - kRowStep);

    const auto look = ronda::modes::resultLook(key, rows.zorbatAtTable, draw);
    const std::int64_t prize = look && look->pays ? payPrize() : 0;
    if (look && look->pays) {
        // Behind the panel and gone with its children; it falls from the top of the screen as
        // seen from where the panel comes to rest, at the centre.
        const engine::Vec2 restingOrigin{(s.visibleWidth - size.width) * 0.5f, (s.visibleHeight - size.height) * 0.5f};
        ZMWinRain::add(*panel, kRainSparkSize, kRainBelowPanel, restingOrigin);
    }
    addCoinChange(panel, coinRow, prize - s.feeTaken);
    if (look) {
        title->setTextColor(look->titleColor);
        ZMSoundEffects::play(look->line);
    }
    noteCompetitionMatch(key);

    ZMDialogPanel::slideIn(panel, kEntranceStep);
    addButtons(panel);
    reportScore(rows);
    if (resultObserver()) resultObserver()(key);
}

void setResultObserver(std::function<void(const std::string& key)> observer) { resultObserver() = std::move(observer); }

const std::string& shownKey() { return lastKey(); }

void forget() { lastKey().clear(); }

}  // namespace ZMResultDialog
