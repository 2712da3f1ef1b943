#pragma once
// The base of touch, key and mouse-wheel listeners. A listener is registered with the event dispatcher
// once, either on a node (scene-graph priority) or with a fixed priority.

#include "engine/ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Mouse };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    // The node it is attached to; null for a fixed-priority or unregistered listener.
    Node* getAttachedNode() const { return node_; }

    // An unregistered copy with the same callbacks and settings.
    virtual EventListener* clone() const = 0;

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
};

}  // namespace engine
