#pragma once
// A listener that follows single touches. A touch is followed (moved, ended, cancelled) only
// by the listeners whose onTouchBegan accepted it; a swallowing listener that accepts a touch
// keeps it from the listeners behind it.

#include "engine/event.h"
#include "engine/event_listener.h"
#include "engine/touch.h"

#include <functional>

namespace engine {

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne* clone() const override;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool swallow_ = false;
};

}  // namespace engine
