#pragma once
// Delivers touches, keys and mouse-wheel turns to listeners.
//
// Order: fixed-priority listeners with a negative priority (lowest first), then listeners
// attached to nodes from front to back (higher global z first, then the reverse of drawing
// order), then fixed-priority listeners with priority 0 or more. A node's listener hears
// input only while the node is on stage in the running scene; for touches the node and all
// its ancestors must also be visible. Nothing is delivered during a scene transition.
// Listeners attached to a node are removed when the node is destroyed, not by clean-up.

#include "engine/event_listener.h"
#include "engine/keyboard.h"
#include "engine/ref.h"
#include "engine/touch.h"
#include "engine/types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace engine {

class Event;
class EventListenerKeyboard;
class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();

    // Input from the window or the harness, in world points.
    void dispatchTouchBegan(int id, Vec2 location);
    void dispatchTouchMoved(int id, Vec2 location);
    void dispatchTouchEnded(int id, Vec2 location);
    void dispatchTouchCancelled(int id, Vec2 location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    // A turn of the mouse wheel by `scrollY` notches, the pointer at `location`.
    void dispatchMouseScroll(float scrollY, Vec2 location);

    // The nodes whose enabled touch listeners would be offered a touch now, in the order they
    // would be offered it (front to back), each once.
    std::vector<Node*> touchNodesFrontToBack() const;

private:
    struct Entry {
        RefPtr<EventListener> listener;
        Node* node;  // null for fixed priority
        int priority;
        std::uint64_t order;
    };
    struct TrackedTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListener>> claimedBy;  // in the order they accepted it
    };
    enum class Phase { Moved, Ended, Cancelled };

    bool acceptsInput() const;
    std::vector<Entry> listenersInOrder(EventListener::Type type, bool touches) const;
    void follow(int id, Vec2 location, Phase phase);
    using KeyHandler = std::function<void(KeyCode, Event*)>;
    void dispatchKey(KeyCode key, KeyHandler EventListenerKeyboard::*handler);
    void unregister(Entry& entry);
    void forgetOneListenerOf(const Node* node);

    // A listener's place in the order of a dispatch; its path lies in paths_[pathStart, pathEnd).
    enum class Band : std::uint8_t { Before, Graph, After };
    struct Place {
        std::uint32_t entry;
        Band band;
        float globalZ;
        std::uint32_t pathStart, pathEnd;
    };

    std::vector<Entry> entries_;
    std::uint64_t order_ = 0;
    // How many entries each node has, so that a node without any is let go at once.
    std::unordered_map<const Node*, std::uint32_t> nodeListenerCounts_;
    // Room reused by every ordering; no handler runs while it is in use.
    mutable std::vector<Place> places_;
    mutable std::vector<std::uint32_t> paths_;
    std::map<int, TrackedTouch> touches_;
};

}  // namespace engine
