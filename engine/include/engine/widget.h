#pragma once
// The base of the touchable UI widgets (buttons, scroll views): one touch listener on the
// widget, a touch callback told of every phase, a click callback, and the hand-over of a drag
// to a scroll view the widget sits in.
//
// A widget follows one touch at a time, from a began inside it (see hitTest). A widget that
// does not swallow touches also reports the touch to the nearest widget above it in the tree;
// a scroll view uses this to take over a drag, and the widget then gets its touch cancelled.
// A click is an ended touch that was never cancelled and ends inside the widget; a touch that
// ends outside is reported as cancelled.

#include "engine/event_listener_touch.h"
#include "engine/node.h"
#include "engine/touch.h"

#include <functional>

namespace engine::ui {

enum class TouchEventType { Began, Moved, Ended, Cancelled };

// Where a widget's image names are looked up: image files through the search paths, or
// frames of the sprite frame cache.
enum class TextureResType { Local, Plist };

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    Widget() = default;
    bool init() override;

    // Off by default; the listener is made the first time touch is switched on. Switching it
    // off while a touch is followed drops that touch without any callback.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default; may be set before init() or before touch is switched on.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // A disabled widget takes no touches (and a button shows its disabled look).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Held down by a touch that is inside it.
    bool isHighlighted() const { return highlighted_; }

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // The world point lies in the widget's content rectangle and inside the view of every
    // clipping widget (scroll view) above it.
    virtual bool hitTest(Vec2 worldPoint) const;
    // Ends the followed touch as cancelled: no click will come of it.
    void cancelTouch();

protected:
    // The listener's four phases; a widget that overrides them keeps the same contract.
    virtual bool handleTouchBegan(Touch* touch);
    virtual void handleTouchMoved(Touch* touch);
    virtual void handleTouchEnded(Touch* touch);
    virtual void handleTouchCancelled(Touch* touch);
    // The followed touch is dropped because touch was switched off.
    virtual void dropTouch();
    virtual void onHighlightChanged() {}

    // A touch followed by a non-swallowing widget below this one in the tree. By default
    // passed on upwards.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // True for widgets that clip their children to their content rectangle.
    virtual bool clipsChildren() const { return false; }

    Widget* parentWidget() const;
    void notify(TouchEventType type);
    void notifyClick();
    void setHighlighted(bool highlighted);
    bool follows(const Touch* touch) const { return touch && touch->getID() == followedTouch_; }

    static constexpr int kNoTouch = -1;
    int followedTouch_ = kNoTouch;
    // The touch this widget passes on to the widget above it (it does not swallow).
    int passedOnTouch_ = kNoTouch;

private:
    void propagate(TouchEventType type, Touch* touch);

    RefPtr<EventListenerTouchOneByOne> listener_;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool enabled_ = true;
    bool highlighted_ = false;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
};

}  // namespace engine::ui
