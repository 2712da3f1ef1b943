#pragma once
// A listener for the mouse wheel; every registered mouse listener on stage hears every turn
// of the wheel. `scrollY` is in wheel notches, positive when the wheel turns away from the
// player (the content should move down to show what lies above); `location` is the pointer
// in world points.

#include "engine/event.h"
#include "engine/event_listener.h"
#include "engine/types.h"

#include <functional>

namespace engine {

class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create();
    EventListenerMouse* clone() const override;

    std::function<void(float scrollY, Vec2 location, Event*)> onMouseScroll;

private:
    EventListenerMouse() : EventListener(Type::Mouse) {}
};

}  // namespace engine
