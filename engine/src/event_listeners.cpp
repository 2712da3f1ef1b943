/*
 * Creates and duplicates the listeners for touches, keys and the mouse wheel. Each new one goes to
 * autorelease, so whoever wants to keep it needs a reference of its own.
 */
#include "engine/event_listener_keyboard.h"
#include "engine/event_listener_mouse.h"
#include "engine/event_listener_touch.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

// The registration and its node are deliberately not carried over: the dispatcher refuses a
// listener that is already registered, and a clone can be registered beside its original. A
// callback added to the class has to be copied here too.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* copy = create();
    copy->setEnabled(isEnabled());
    copy->swallow_ = swallow_;
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    return copy;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* copy = create();
    copy->setEnabled(isEnabled());
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

EventListenerMouse* EventListenerMouse::create() {
    auto* listener = new EventListenerMouse();
    listener->autorelease();
    return listener;
}

EventListenerMouse* EventListenerMouse::clone() const {
    auto* copy = create();
    copy->setEnabled(isEnabled());
    copy->onMouseScroll = onMouseScroll;
    return copy;
}

}  // namespace engine
