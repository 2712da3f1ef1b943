#pragma once
// A listener for key presses and releases; every registered keyboard listener on stage hears
// every key.

#include "engine/event.h"
#include "engine/event_listener.h"
#include "engine/keyboard.h"

#include <functional>

namespace engine {

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard* clone() const override;

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
