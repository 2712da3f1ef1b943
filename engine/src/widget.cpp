/*
 * Gives a node touch handling: hit testing, a highlight, touch and click callbacks. One listener
 * feeds the four handlers, and two touch ids carry the state between them. followedTouch_ is the
 * touch this widget reacts to, passedOnTouch_ the one it reports to its parent widgets. Both start
 * in handleTouchBegan, the second just when touches are not swallowed, and they can end apart, as
 * cancelTouch clears the first alone. The parents hear of an event before this widget's own
 * callback, so they can take the touch over first.
 */
#include "engine/widget.h"

#include "engine/director.h"

namespace engine::ui {

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // The listener is made once, when touch is first switched on; later calls only enable or
    // disable it.
    if (enabled && !listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(swallow_);
        // Each handler keeps the widget alive while its callbacks run: they may remove it.
        listener_->onTouchBegan = [this](Touch* touch, Event*) {
            RefPtr<Widget> keep(this);
            return handleTouchBegan(touch);
        };
        listener_->onTouchMoved = [this](Touch* touch, Event*) {
            RefPtr<Widget> keep(this);
            handleTouchMoved(touch);
        };
        listener_->onTouchEnded = [this](Touch* touch, Event*) {
            RefPtr<Widget> keep(this);
            handleTouchEnded(touch);
        };
        listener_->onTouchCancelled = [this](Touch* touch, Event*) {
            RefPtr<Widget> keep(this);
            handleTouchCancelled(touch);
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    }
    if (listener_) listener_->setEnabled(enabled);
    if (!enabled && (followedTouch_ != kNoTouch || passedOnTouch_ != kNoTouch)) dropTouch();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && (followedTouch_ != kNoTouch || passedOnTouch_ != kNoTouch)) dropTouch();
}

// The point must lie in this widget and in every clipping widget above it, so a part scrolled out
// of view takes no touch. Each rectangle is tested in its own node's coordinates.
bool Widget::hitTest(Vec2 worldPoint) const {
    const Size& size = getContentSize();
    if (!Rect(0, 0, size.width, size.height).contains(convertToNodeSpace(worldPoint))) return false;
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* clipping = dynamic_cast<const Widget*>(node);
        if (!clipping || !clipping->clipsChildren()) continue;
        const Size& view = clipping->getContentSize();
        if (!Rect(0, 0, view.width, view.height).contains(clipping->convertToNodeSpace(worldPoint))) return false;
    }
    return true;
}

void Widget::cancelTouch() {
    if (followedTouch_ == kNoTouch) return;
    RefPtr<Widget> keep(this);
    // passedOnTouch_ stays set, so the parents still get the rest of the drag. The id is cleared
    // before the callback, so a second cancelTouch from inside it returns at once.
    followedTouch_ = kNoTouch;
    setHighlighted(false);
    notify(TouchEventType::Cancelled);
}

bool Widget::handleTouchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused until the first has ended both here and for
    // the parents.
    if (!enabled_ || followedTouch_ != kNoTouch || passedOnTouch_ != kNoTouch || !hitTest(touch->getLocation()))
        return false;
    followedTouch_ = touch->getID();
    if (!swallow_) passedOnTouch_ = touch->getID();
    setHighlighted(true);
    propagate(TouchEventType::Began, touch);
    // A parent may have cancelled the touch during propagate, and Began must not come after
    // Cancelled.
    if (follows(touch)) notify(TouchEventType::Began);
    return true;
}

void Widget::handleTouchMoved(Touch* touch) {
    propagate(TouchEventType::Moved, touch);
    if (!follows(touch)) return;  // not ours, or a scroll view took the drag over
    setHighlighted(hitTest(touch->getLocation()));
    notify(TouchEventType::Moved);
}

void Widget::handleTouchEnded(Touch* touch) {
    propagate(TouchEventType::Ended, touch);
    if (!follows(touch)) return;
    // Cleared before the callbacks, so a cancelTouch made from one of them does nothing and no
    // Cancelled follows Ended.
    followedTouch_ = kNoTouch;
    const bool inside = hitTest(touch->getLocation());
    setHighlighted(false);
    if (!inside) {
        notify(TouchEventType::Cancelled);
        return;
    }
    notify(TouchEventType::Ended);
    notifyClick();
}

void Widget::handleTouchCancelled(Touch* touch) {
    propagate(TouchEventType::Cancelled, touch);
    if (!follows(touch)) return;
    followedTouch_ = kNoTouch;
    setHighlighted(false);
    notify(TouchEventType::Cancelled);
}

// Forgets the touch without calling the touch callback, so a widget switched off in mid-touch
// sends neither Cancelled nor a click.
void Widget::dropTouch() {
    followedTouch_ = kNoTouch;
    passedOnTouch_ = kNoTouch;
    setHighlighted(false);
}

// Hands the event upwards with the sender unchanged, until there is no parent widget left.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = parentWidget()) parent->interceptTouchEvent(type, sender, touch);
}

Widget* Widget::parentWidget() const {
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node)) return widget;
    return nullptr;
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!touch || touch->getID() != passedOnTouch_) return;
    // The touch is passed on to its end, also after a scroll view has cancelled it here.
    if (type == TouchEventType::Ended || type == TouchEventType::Cancelled) passedOnTouch_ = kNoTouch;
    if (Widget* parent = parentWidget()) parent->interceptTouchEvent(type, this, touch);
}

void Widget::notify(TouchEventType type) {
    if (touchCallback_) {
        // A copy: the callback may replace itself.
        const TouchCallback callback = touchCallback_;
        callback(this, type);
    }
}

void Widget::notifyClick() {
    if (clickCallback_) {
        const ClickCallback callback = clickCallback_;
        callback(this);
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    onHighlightChanged();
}

}  // namespace engine::ui
