#pragma once
// What a listener's callback is told besides the touch or key: the node the listener is
// attached to (null for a fixed-priority listener). A listener cloned onto many nodes finds
// its own node here.

namespace engine {

class Node;

class Event {
public:
    explicit Event(Node* currentTarget) : currentTarget_(currentTarget) {}
    Node* getCurrentTarget() const { return currentTarget_; }

private:
    Node* currentTarget_;
};

}  // namespace engine
