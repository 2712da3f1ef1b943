// The menu's game list: one button per entry side by side in a horizontal scroll view, the
// selected one larger and touchable, paged one entry per drag of more than 100 points.
#include "base/LanguageManager.h"
#include "base/ZMTextDirection.h"
#include "engine/scene.h"
#include "engine/actions_compound.h"
#include "engine/actions_interval.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/scroll_view.h"
#include "ui/ZMButton.h"
#include "base/ZMHomeMenu.h"
#include "ui/ZMSceneMenu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

constexpr const char* kFont = "font/DKHobgoblin.otf";
// Neighbouring entries stand this fraction of the screen apart: on a screen 500 wide their centres
// are 200 apart.
constexpr float kEntrySpacingDivisor = 2.5f;
constexpr float kSettleSeconds = 0.5f;
constexpr float kPageSeconds = 1.0f;
// Also the delay before Touch_Enable accepts input again, so the next step can start while the
// longer scroll of kPageSeconds is still running.
constexpr float kPageScaleSeconds = 0.3f;
constexpr float kClickScaleSeconds = 0.05f;
constexpr float kClickScale = 1.8f;
// A page step's scaling replaces the one still running from the step before.
constexpr int kPageScaleActionTag = 7001;
const engine::Color3B kBoxColor{30, 30, 30};
constexpr float kCaptionSize = 8;
constexpr float kCaptionGap = 1;
// A touch that moves less than this on a side entry is a click that brings it to the centre.
constexpr float kClickSlop = 10;

struct EntryImages {
    const char* normal;
    const char* pressed;
};

// Null for an entry the list does not show.
const EntryImages* imagesFor(const ZMHomeMenu& entry) {
    static constexpr EntryImages kCompete{"img/mn/compete.png", "img/mn/competep.png"};
    static constexpr EntryImages kBySeats[] = {
        {"img/mn/singlepl.png", "img/mn/singleplp.png"},
        {"img/mn/twopl.png", "img/mn/twoplp.png"},
        {"img/mn/pl3.png", "img/mn/pl3p.png"},
    };
    // Tested before the seats, so a competition entry is shown whatever its number of players.
    if (entry.isCompete()) return &kCompete;
    const int seats = entry.getNPlayers();
    if (seats < 2 || seats > 4) return nullptr;
    // The pictures go by the number of opponents, as the captions do: 2 seats take index 0, the
    // single-opponent picture, and 4 seats take index 2, the one for three.
    return &kBySeats[seats - 2];
}

// A coin picture scaled to `height`; it only decorates, so it takes no touches.
ZMButton* coinIcon(float height) {
    ZMButton* coin = ZMButton::create("cmn/coins.png", "cmn/coins.png", "");
    if (!coin) return nullptr;
    coin->setTouchEnabled(false);
    const float ch = coin->getContentSize().height;
    if (ch > 0) coin->setScale(height / ch);
    return coin;
}

void scaleEntry(ZMButton* button, float scale) {
    button->stopActionByTag(kPageScaleActionTag);
    engine::Action* scaling = engine::ScaleTo::create(kPageScaleSeconds, scale);
    scaling->setTag(kPageScaleActionTag);
    button->runAction(scaling);
}

}  // namespace

// Places the buttons from left to right and selects one. `order` grows only when a button was
// really made, so it stays equal to the button's index in entryButtons_; currentEntry_,
// selectEntry and the paging code rely on that equality.
void ZMSceneMenu::buildGameList() {
    // Measured before the loop because decorateEntry centres the captions, boxes and fees by
    // entrySize_.
    if (engine::Sprite* sample = engine::Sprite::create("img/mn/singlepl.png")) entrySize_ = sample->getContentSize();
    const float step = visibleSize_.width / kEntrySpacingDivisor;

    // Half a screen of margin at each end, so that every entry, the first and the last too,
    // comes to rest in the middle of the screen.
    int order = 0;
    float x = visibleSize_.width * 0.5f;
    ZMButton* selected = nullptr;
    for (ZMHomeMenu* entry : listEntries()) {
        if (!entry || !imagesFor(*entry)) continue;
        ZMButton* button = buildEntryButton(entry, order, x);
        if (!button) continue;
        // The last entry marked scaleIt wins; without one, the first entry.
        if (entry->isScaleIt() || !selected) selected = button;
        x += step;
        ++order;
    }
    // The last centre lies order - 1 steps after the first, with half a screen on either side. On
    // a screen 500 wide, four entries have their centres at 250, 450, 650 and 850, and the width
    // is 600 + 500 = 1100. The lower bound of 0 keeps an empty list at one screen.
    gameList_->setInnerContainerSize(
        {step * static_cast<float>(std::max(order - 1, 0)) + visibleSize_.width, visibleSize_.height});

    if (!selected) return;
    selected->setScale(selectedEntryScale_);
    selected->setTouchEnabled(true);
    currentEntry_ = selected->getOrder();
    scrollToCurrentEntry(kSettleSeconds);
}

// The entry must have pictures: `images` is used without a test, and buildGameList has already
// skipped entries for which imagesFor gives null. The button starts small and untouchable;
// selecting it changes both.
ZMButton* ZMSceneMenu::buildEntryButton(ZMHomeMenu* entry, int order, float x) {
    const EntryImages* images = imagesFor(*entry);
    ZMButton* button = ZMButton::create(images->normal, images->pressed, "");
    if (!button) return nullptr;
    button->setAnchorPoint({0.5f, 0.5f});
    button->setTouchEnabled(false);
    button->setScale(idleEntryScale_);
    button->setPosition(x, visibleSize_.height * 0.5f);
    button->setOrder(order);
    button->setTag(order);
    button->setZMHomeMenu(entry);
    entryButtons_.push_back(button);

    // Touches that begin on the button do not start on the list's bare area, so the button passes
    // them to the same paging steps. The click listener below handles the launch.
    button->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::TouchEventType type) { onMyBtnEvent(sender, type); });
    button->addClickEventListener([this, button](engine::Ref*) { onEntryClicked(button); });
    listenForSideClick(button);
    decorateEntry(button, *entry);
    gameList_->addChild(button);
    return button;
}

// The kind is decided in order: competition, online, then a table against computers. The player
// takes one seat, so 4 players read as 3 computers, while a single computer has a text of its own
// without a number.
std::string ZMSceneMenu::entryCaption(const ZMHomeMenu& entry) {
    const LanguageManager& texts = *LanguageManager::getInstance();
    if (entry.isCompete()) return texts.getStringForKey("entry_competition");
    if (entry.isOnline()) return texts.getStringForKey("entry_online");
    const int computers = entry.getNPlayers() - 1;
    if (computers == 1) return texts.getStringForKey("entry_one_computer");
    return inPlayerDirection(std::to_string(computers) + " " + texts.getStringForKey("entry_computers"));
}

// The selected entry takes its own clicks; a side entry, whose button takes none, comes to
// the centre on a click (a touch that barely moves), while a drag still pages the list.
void ZMSceneMenu::listenForSideClick(ZMButton* button) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Left unswallowed, the touch goes on to the scroll view too, which is what lets a drag begun
    // on a side entry move the list.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this, button](engine::Touch* touch, engine::Event*) {
        if (button == currentButton() || !listEventsEnabled_ || isDialogOpen() || !button->isVisible()) return false;
        // In the button's own space the plain content size is the right area to test, whatever the
        // button's scale and the list's scroll position.
        const engine::Vec2 at = button->convertToNodeSpace(touch->getLocation());
        const engine::Size size = button->getContentSize();
        return engine::Rect(0, 0, size.width, size.height).contains(at);
    };
    listener->onTouchEnded = [this, button](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 moved = touch->getLocation() - touch->getStartLocation();
        // Each axis is measured by itself: 8 across and 9 up is still a click, 12 across is a
        // drag. The flag is tested again because a page step may have started since the touch
        // began.
        if (std::abs(moved.x) > kClickSlop || std::abs(moved.y) > kClickSlop || !listEventsEnabled_) return;
        selectEntry(button->getOrder());
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
}

// Everything is added as a child of the button and placed in its coordinates, so it grows, shrinks
// and scrolls with the entry. A negative y puts the caption below the picture.
void ZMSceneMenu::decorateEntry(ZMButton* button, const ZMHomeMenu& entry) {
    LanguageManager& texts = *LanguageManager::getInstance();
    const engine::Size size = button->getContentSize();

    // What the entry is, under its picture.
    engine::Label* caption = engine::Label::createWithTTF(entryCaption(entry), kFont, kCaptionSize);
    caption->setTextColor(engine::Color4B::WHITE);
    caption->enableOutline({40, 40, 40, 255}, 1);
    caption->setAnchorPoint({0.5f, 1});
    caption->setPosition(entrySize_.width * 0.5f, -kCaptionGap);
    caption->setTag(kEntryCaptionTag);
    button->addChild(caption);

    // The prize, in a dark box on top of the entry.
    engine::Label* prize = engine::Label::createWithTTF(texts.getStringForKey("play_win_free"), kFont, 10);
    engine::Sprite* box = engine::Sprite::create();
    box->setColor(kBoxColor);
    box->setAnchorPoint({0.5f, 0});
    box->setPosition(entrySize_.width * 0.5f, entrySize_.height);
    // An empty sprite has no extent until it is given a rectangle, so this must come before
    // boxSize is read. The height comes from the prize text plus 2, the width is a third of the
    // entry's.
    box->setTextureRect({0, 0, size.width / 3, prize->getContentSize().height + 2});
    const engine::Size boxSize = box->getContentSize();
    prize->setPosition(boxSize.width * 0.5f, boxSize.height * 0.5f);
    // A prize in coins replaces the default text: the number ends 2 points before the box's right
    // edge, and the coin is centred on its left edge.
    if (entry.getWinCoins() > 0) {
        prize->setString(std::to_string(entry.getWinCoins()));
        prize->setAnchorPoint({1, 0.5f});
        prize->setPosition(boxSize.width - 2, boxSize.height * 0.5f);
        if (ZMButton* coin = coinIcon(boxSize.height)) {
            coin->setPosition(0, boxSize.height * 0.5f);
            box->addChild(coin);
        }
    }
    box->addChild(prize);
    button->addChild(box);

    // The entry fee along the entry's top edge.
    engine::Label* fee = engine::Label::createWithTTF(texts.getStringForKey("play_miz_entry_feefree"), kFont, 5);
    fee->setPosition(entrySize_.width * 0.5f, size.height - 6);
    fee->setTextColor(engine::Color4B::YELLOW);
    button->addChild(fee);
    // An entry marked free shows no fee even if it carries one, which agrees with coinsAllow,
    // where isFree skips the balance test.
    if (entry.getMizCoins() < 1 || entry.isFree()) {
        fee->enableUnderline();
        fee->enableGlow(engine::Color4B::WHITE);
        return;
    }
    // The text is set before the coin is made, as the coin's height and place follow the new text.
    // With the label centred at 60 and 40 wide, the coin starts at 60 + 20 + 2 = 82.
    fee->setString(texts.getStringForKey("play_miz_entry_fee") + std::to_string(entry.getMizCoins()));
    if (ZMButton* coin = coinIcon(fee->getContentSize().height)) {
        coin->setAnchorPoint({0, 0.5f});
        coin->setPosition(fee->getPositionX() + fee->getContentSize().width * 0.5f + 2, fee->getPositionY());
        button->addChild(coin);
    }
}

// Swells the button for a moment and returns it to the selected size. touchMenuGamesEvent is
// called at once, without waiting for the animation to end.
void ZMSceneMenu::onEntryClicked(ZMButton* button) {
    if (!listEventsEnabled_) return;
    gameList_->stopAutoScroll();
    button->runAction(engine::Sequence::create(engine::ScaleTo::create(kClickScaleSeconds, kClickScale),
                                               engine::ScaleTo::create(kClickScaleSeconds, selectedEntryScale_)));
    touchMenuGamesEvent(button);
}

// --- paging ---

void ZMSceneMenu::Scroll_Event(engine::Ref*, engine::ui::TouchEventType type) {
    // While a page step has the events switched off, the release of the drag that caused it is
    // ignored and cannot cut the step's longer scroll short.
    if (!listEventsEnabled_) return;
    switch (type) {
        case engine::ui::TouchEventType::Began: pageBegan(); break;
        case engine::ui::TouchEventType::Moved: pageMoved(); break;
        // Returns to the current entry, so a drag too short to turn the page springs back.
        case engine::ui::TouchEventType::Ended:
            gameList_->stopScroll();
            scrollToCurrentEntry(kSettleSeconds);
            break;
        case engine::ui::TouchEventType::Cancelled: break;
    }
}

void ZMSceneMenu::onMyBtnEvent(engine::Ref*, engine::ui::TouchEventType type) {
    switch (type) {
        case engine::ui::TouchEventType::Began: pageBegan(); break;
        case engine::ui::TouchEventType::Moved: pageMoved(); break;
        // Here a cancelled touch settles the list, where Scroll_Event does so on Ended: a touch
        // that ends on the button is left to its click listener.
        case engine::ui::TouchEventType::Cancelled:
            gameList_->stopScroll();
            scrollToCurrentEntry(kSettleSeconds);
            break;
        case engine::ui::TouchEventType::Ended: break;
    }
}

// Notes where the drag starts. With the container at -200 and a distance of 100, the limits are
// -300 and -100, and pageMoved turns a page once the container passes one of them.
void ZMSceneMenu::pageBegan() {
    const float x = gameList_->getInnerContainer()->getPositionX();
    dragLeftLimit_ = x - kPageDragDistance;
    dragRightLimit_ = x + kPageDragDistance;
}

void ZMSceneMenu::pageMoved() {
    // One entry has no neighbour to page to.
    const int count = static_cast<int>(entryButtons_.size());
    if (count < 2) return;
    // The container moves left, to smaller x, as later entries come into view, so passing the left
    // limit means the next entry and passing the right one the entry before.
    const float x = gameList_->getInnerContainer()->getPositionX();
    int next = currentEntry_;
    if (x < dragLeftLimit_) {
        next = std::min(currentEntry_ + 1, count - 1);
    } else if (x > dragRightLimit_) {
        next = std::max(currentEntry_ - 1, 0);
    }
    // At either end the page stays as it is.
    if (next == currentEntry_) return;
    // Must stay below the return above: the touches come back through Touch_Enable, which only
    // pageTo schedules, so a drag at either end would otherwise leave the list locked.
    setListTouchEnabled(false);
    gameList_->stopAutoScroll();
    currentEntry_ = next;
    if (x < dragLeftLimit_) {
        Next_Method();
    } else {
        Prev_Method();
    }
}

// currentEntry_ has already moved when this runs, so the entry being left is the one before it;
// Prev_Method mirrors this with the one after.
void ZMSceneMenu::Next_Method() { pageTo(currentEntry_ - 1); }

void ZMSceneMenu::Prev_Method() { pageTo(currentEntry_ + 1); }

// Carries out a step whose target is already in currentEntry_: scrolls there, shrinks the entry
// being left, enlarges the new one and hands the touches over. Input stays off until the scheduled
// Touch_Enable.
void ZMSceneMenu::pageTo(int former) {
    const int count = static_cast<int>(entryButtons_.size());
    if (former < 0 || former >= count || currentEntry_ < 0 || currentEntry_ >= count) return;
    listEventsEnabled_ = false;
    scrollToCurrentEntry(kPageSeconds);
    ZMButton* before = entryButtons_[former];
    ZMButton* after = entryButtons_[currentEntry_];
    scaleEntry(before, idleEntryScale_);
    scaleEntry(after, selectedEntryScale_);
    before->setTouchEnabled(false);
    after->setTouchEnabled(true);
    scheduleOnce([this](float) { Touch_Enable(); }, kPageScaleSeconds, "Touch_Enable");
}

// Brings an entry to the centre over a distance of one or more places. The former index is kept
// first because pageTo needs both ends of the move, and it reads the new one from currentEntry_.
void ZMSceneMenu::selectEntry(int index) {
    if (index < 0 || index >= static_cast<int>(entryButtons_.size()) || index == currentEntry_) return;
    const int former = currentEntry_;
    setListTouchEnabled(false);
    currentEntry_ = index;
    pageTo(former);
}

// Returns whether the list moved. It refuses during a page step, under a dialog and past either
// end, and takeArrow passes the answer on to its caller.
bool ZMSceneMenu::stepList(int step) {
    const int next = currentEntry_ + step;
    if (!listEventsEnabled_ || isDialogOpen() || next < 0 || next >= static_cast<int>(entryButtons_.size())) return false;
    selectEntry(next);
    return true;
}

// Positive notches go to the entry before, negative ones to the entry after. Several notches in
// one event still make a single step.
void ZMSceneMenu::onMouseScroll(float notches) {
    if (notches > 0) stepList(-1);
    if (notches < 0) stepList(1);
}

// Finds the menu through the running scene, so on other screens the key is not taken. Nor is it
// taken when the focus is on something outside the list; with no focus at all the list gets it.
bool ZMSceneMenu::takeArrow(engine::KeyCode key, const engine::Node* focused) {
    if (key != engine::KeyCode::Left && key != engine::KeyCode::Right) return false;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* menu = scene ? dynamic_cast<ZMSceneMenu*>(scene->getChildByTag(kLayerTag)) : nullptr;
    if (!menu) return false;
    const auto& entries = menu->entryButtons_;
    if (focused && std::find(entries.begin(), entries.end(), focused) == entries.end()) return false;
    return menu->stepList(key == engine::KeyCode::Right ? 1 : -1);
}

void ZMSceneMenu::Touch_Enable() {
    gameList_->setTouchEnabled(true);
    listEventsEnabled_ = true;
}

// Maps the index onto the scroll range: with five entries the third, index 2, is at 100 / 4 * 2 =
// 50. Equal shares fit because the entries are evenly spaced. The early return also avoids
// dividing by zero.
float ZMSceneMenu::entryPercent() const {
    // A list of one entry has one page, at the start.
    if (entryButtons_.size() < 2) return 0;
    return 100.0f / static_cast<float>(entryButtons_.size() - 1) * static_cast<float>(currentEntry_);
}

void ZMSceneMenu::scrollToCurrentEntry(float seconds) {
    gameList_->scrollToPercentHorizontal(entryPercent(), seconds, true);
}

// Null when the index fits no button, as in an empty list.
ZMButton* ZMSceneMenu::currentButton() const {
    if (currentEntry_ < 0 || currentEntry_ >= static_cast<int>(entryButtons_.size())) return nullptr;
    return entryButtons_[currentEntry_];
}
