/*
 * Moves a dialog panel between its rest place below the screen and the middle, keeps touches on it
 * from what lies beneath, and makes its buttons. Two things are kept between calls: the touch
 * listener of the panel slid in last, and the scheduler time at which a panel last closed on its
 * own. closeOnItsOwn stamps that time, closedOnItsOwnJustNow measures from it and forgetClosing
 * clears it.
 */
#include "table/ZMDialogPanel.h"

#include "base/LanguageManager.h"
#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_interval.h"
#include "engine/director.h"
#include "engine/scheduler.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "table/ZMFunctionsWidgets.h"
#include "table/ZMTouchListener.h"

namespace ZMDialogPanel {

namespace {

// One swallowing listener on the panel shown last; its buttons, drawn over it, hear first.
void holdTouches(engine::Sprite* panel) {
    // Kept alive, so that the one removed below is never another listener at a reused address.
    static auto* const held = new engine::RefPtr<engine::EventListener>();  // lives with the process
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Without this, every slide-in would leave one more listener behind.
    if (*held) events->removeEventListener(held->get());
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [panel](engine::Touch* touch, engine::Event*) {
        return ZMTouchListener::touchInside(touch, panel);
    };
    events->addEventListenerWithSceneGraphPriority(listener, panel);
    *held = listener;
}

double now() { return engine::Director::getInstance()->getScheduler()->getTime(); }

// When the table's panel last closed on its own; never, at first.
double closedOnItsOwnAt = -kAfterCloseSeconds - 1;

}  // namespace

void closeOnItsOwn(engine::Sprite* panel) {
    // A panel already hidden leaves the stamp alone, so no new refusal of touches begins.
    if (!panel || !panel->isVisible()) return;
    panel->setVisible(false);
    closedOnItsOwnAt = now();
}

bool closedOnItsOwnJustNow() {
    const double since = now() - closedOnItsOwnAt;
    // Closed at 12.0, a touch at 12.3 is refused and one at 12.5 is taken. A negative difference
    // means the clock started again, and counts as not just closed.
    return since >= 0 && since < kAfterCloseSeconds;
}

// This gives -1.5, so that even at time 0 the difference is 1.5, past the 0.5 limit.
void forgetClosing() { closedOnItsOwnAt = -kAfterCloseSeconds - 1; }

bool confirmsLeaving(const engine::Sprite* panel) {
    return panel && panel->isVisible() && panel->getTag() == kLeaveConfirmationTag;
}

void park(engine::Sprite* panel) {
    if (!panel) return;
    const ZMShared& s = *ZMShared::getInstance();
    panel->setPosition(s.visibleWidth * 0.5f, -2 * panel->getContentSize().height);
    panel->setVisible(false);
}

void slideIn(engine::Sprite* panel, float stepSeconds) {
    const ZMShared& s = *ZMShared::getInstance();
    // The slide is vertical only: the panel keeps the x that park centred it on.
    const float x = panel->getPositionX();
    panel->setVisible(true);
    holdTouches(panel);
    // With a visible height of 480 the panel rises to 290, then settles at 240.
    panel->runAction(engine::Sequence::create(engine::MoveTo::create(stepSeconds, {x, s.visibleHeight * 0.5f + 50}),
                                              engine::MoveTo::create(stepSeconds, {x, s.visibleHeight * 0.5f})));
}

CaptionButton captionButton(const std::string& textKey, int tag) {
    engine::Sprite* button = ronda::widgets::spriteOrBlank(kButtonImage);
    button->setTag(tag);
    engine::Label* caption =
        ronda::widgets::gameLabel(LanguageManager::getInstance()->getStringForKey(textKey), 15);
    caption->setTextColor(engine::Color4B::WHITE);
    const float width = button->getContentSize().width;
    // A caption 130 wide on a button 100 wide gives (130 + 20) / 100 = 1.5; a button without width
    // keeps 1 instead of dividing by zero.
    const float stretch = width > 0 ? (caption->getContentSize().width + 20) / width : 1;
    button->setScaleX(stretch);
    return {button, caption, stretch};
}

}  // namespace ZMDialogPanel
