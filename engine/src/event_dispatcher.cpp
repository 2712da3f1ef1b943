#include "engine/event_dispatcher.h"

#include "engine/director.h"
#include "engine/event_listener_keyboard.h"
#include "engine/event_listener_mouse.h"
#include "engine/event_listener_touch.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"

#include <algorithm>
#include <compare>

namespace engine {
namespace {

// A node's listener hears input while the node is on stage in the running scene and, for
// touches, while it and every ancestor are visible: one walk up the tree decides both.
bool hears(const Node* node, bool touches, const Scene* runningScene) {
    if (!node) return true;
    if (!node->isRunning()) return false;
    const Node* root = node;
    for (;;) {
        if (touches && !root->isVisible()) return false;
        const Node* parent = root->getParent();
        if (!parent) break;
        root = parent;
    }
    return root == runningScene;
}

bool hears(const Node* node, bool touches) { return hears(node, touches, Director::getInstance()->getRunningScene()); }

// Appends the place in drawing order of a node that hears input, as a path from the root that
// compares lexicographically like the order itself: each step down is the child's index, and
// the node ends its path with the index of its first child of local z >= 0, the place where it
// draws itself between its children (a path that is a prefix of another comes first). Appends
// nothing and answers false for a node that does not hear; the walk up decides that too.
bool appendDrawingPathIfHeard(const Node& node, bool touches, const Scene* runningScene,
                              std::vector<std::uint32_t>& paths) {
    if (!node.isRunning()) return false;
    const std::size_t start = paths.size();
    const auto& children = node.getChildren();  // in local z order
    const auto split =
        std::partition_point(children.begin(), children.end(), [](const Node* c) { return c->getLocalZOrder() < 0; });
    paths.push_back(static_cast<std::uint32_t>(split - children.begin()));
    const Node* child = &node;
    for (;;) {
        if (touches && !child->isVisible()) break;
        const Node* parent = child->getParent();
        if (!parent) {
            if (child != runningScene) break;
            std::reverse(paths.begin() + static_cast<std::ptrdiff_t>(start), paths.end());
            return true;
        }
        const auto& siblings = parent->getChildren();
        paths.push_back(static_cast<std::uint32_t>(std::find(siblings.begin(), siblings.end(), child) - siblings.begin()));
        child = parent;
    }
    paths.resize(start);
    return false;
}

}  // namespace

// --- registration ---

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->registered_) {
        log::error("events: a listener can be registered once; clone() it for another node");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    entries_.push_back({listener, node, 0, ++order_});
    ++nodeListenerCounts_[node];
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (listener->registered_) {
        log::error("events: a listener can be registered once; clone() it to register another");
        return;
    }
    listener->registered_ = true;
    entries_.push_back({listener, nullptr, priority, ++order_});
}

void EventDispatcher::unregister(Entry& entry) {
    entry.listener->registered_ = false;
    entry.listener->node_ = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [listener](const Entry& e) { return e.listener == listener; });
    if (it == entries_.end()) return;
    if (it->node) forgetOneListenerOf(it->node);
    unregister(*it);
    entries_.erase(it);
}

void EventDispatcher::forgetOneListenerOf(const Node* node) {
    auto it = nodeListenerCounts_.find(node);
    if (--it->second == 0) nodeListenerCounts_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    // Every node asks this as it is destroyed; most never had a listener.
    if (!nodeListenerCounts_.erase(node)) return;
    for (auto& entry : entries_)
        if (entry.node == node) unregister(entry);
    std::erase_if(entries_, [node](const Entry& e) { return e.node == node; });
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& entry : entries_) unregister(entry);
    entries_.clear();
    nodeListenerCounts_.clear();
    touches_.clear();
}

// --- order ---

bool EventDispatcher::acceptsInput() const { return !Director::getInstance()->isInTransition(); }

std::vector<EventDispatcher::Entry> EventDispatcher::listenersInOrder(EventListener::Type type, bool touches) const {
    // Only the listeners' own nodes are put in drawing order, by their paths from the root:
    // walking the whole scene into drawing order for every touch cost more than the rest of
    // the dispatch, and more with every node the scene holds. The places and paths reuse the
    // room of the last touch's, and ties are broken by registration, so that one unstable
    // sort without a buffer gives the order a stable sort gives.
    const Scene* runningScene = Director::getInstance()->getRunningScene();
    places_.clear();
    paths_.clear();
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.listener->getType() != type) continue;
        if (!entry.node) {
            places_.push_back({i, entry.priority < 0 ? Band::Before : Band::After, 0, 0, 0});
            continue;
        }
        const auto start = static_cast<std::uint32_t>(paths_.size());
        if (appendDrawingPathIfHeard(*entry.node, touches, runningScene, paths_))
            places_.push_back({i, Band::Graph, entry.node->getGlobalZOrder(), start, static_cast<std::uint32_t>(paths_.size())});
    }
    std::sort(places_.begin(), places_.end(), [this](const Place& a, const Place& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.band != Band::Graph) {
            const int pa = entries_[a.entry].priority, pb = entries_[b.entry].priority;
            if (pa != pb) return pa < pb;
            return a.entry < b.entry;
        }
        if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
        const auto* pathA = paths_.data() + a.pathStart;
        const auto* pathB = paths_.data() + b.pathStart;
        const auto* endA = paths_.data() + a.pathEnd;
        const auto* endB = paths_.data() + b.pathEnd;
        // Drawn later is in front.
        const auto drawing = std::lexicographical_compare_three_way(pathA, endA, pathB, endB);
        if (drawing != 0) return drawing > 0;
        return a.entry < b.entry;
    });
    std::vector<Entry> ordered;
    ordered.reserve(places_.size());
    for (const Place& place : places_) ordered.push_back(entries_[place.entry]);
    return ordered;
}

// --- touches ---

void EventDispatcher::dispatchTouchBegan(int id, Vec2 location) {
    if (!acceptsInput()) return;
    TrackedTouch tracked{makeAutoreleased<Touch>(id, location), {}};
    for (const Entry& entry : listenersInOrder(EventListener::Type::TouchOneByOne, true)) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.listener.get());
        // An earlier handler may have removed, disabled or hidden this one.
        if (!listener->registered_ || !listener->isEnabled() || !hears(entry.node, true)) continue;
        if (!listener->onTouchBegan) continue;
        Event event(entry.node);
        if (!listener->onTouchBegan(tracked.touch.get(), &event)) continue;
        tracked.claimedBy.emplace_back(listener);
        if (listener->isSwallowTouches()) break;
    }
    if (!tracked.claimedBy.empty()) touches_[id] = std::move(tracked);
}

void EventDispatcher::follow(int id, Vec2 location, Phase phase) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // An ended touch is no longer tracked, so its claimants move out instead of being copied.
    TrackedTouch tracked = phase == Phase::Moved ? it->second : std::move(it->second);
    if (phase != Phase::Moved) touches_.erase(it);
    if (!acceptsInput()) return;
    tracked.touch->moveTo(location);
    for (const auto& claimant : tracked.claimedBy) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(claimant.get());
        if (!listener->registered_ || !listener->isEnabled()) continue;
        Node* node = listener->node_;
        if (node && !node->isRunning()) continue;
        Event event(node);
        const auto& callback = phase == Phase::Moved   ? listener->onTouchMoved
                               : phase == Phase::Ended ? listener->onTouchEnded
                                                       : listener->onTouchCancelled;
        if (callback) callback(tracked.touch.get(), &event);
    }
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 location) { follow(id, location, Phase::Moved); }
void EventDispatcher::dispatchTouchEnded(int id, Vec2 location) { follow(id, location, Phase::Ended); }
void EventDispatcher::dispatchTouchCancelled(int id, Vec2 location) { follow(id, location, Phase::Cancelled); }

std::vector<Node*> EventDispatcher::touchNodesFrontToBack() const {
    std::vector<Node*> nodes;
    for (const Entry& entry : listenersInOrder(EventListener::Type::TouchOneByOne, true)) {
        const auto* listener = static_cast<const EventListenerTouchOneByOne*>(entry.listener.get());
        if (!entry.node || !listener->isEnabled() || !listener->onTouchBegan) continue;
        if (std::find(nodes.begin(), nodes.end(), entry.node) == nodes.end()) nodes.push_back(entry.node);
    }
    return nodes;
}

// --- keys ---

void EventDispatcher::dispatchKey(KeyCode key, KeyHandler EventListenerKeyboard::*handler) {
    if (!acceptsInput()) return;
    for (const Entry& entry : listenersInOrder(EventListener::Type::Keyboard, false)) {
        auto* listener = static_cast<EventListenerKeyboard*>(entry.listener.get());
        if (!listener->registered_ || !listener->isEnabled() || !hears(entry.node, false)) continue;
        Event event(entry.node);
        if (const KeyHandler& callback = listener->*handler) callback(key, &event);
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) { dispatchKey(key, &EventListenerKeyboard::onKeyPressed); }
void EventDispatcher::dispatchKeyReleased(KeyCode key) { dispatchKey(key, &EventListenerKeyboard::onKeyReleased); }

// --- mouse wheel ---

void EventDispatcher::dispatchMouseScroll(float scrollY, Vec2 location) {
    if (!acceptsInput()) return;
    for (const Entry& entry : listenersInOrder(EventListener::Type::Mouse, false)) {
        auto* listener = static_cast<EventListenerMouse*>(entry.listener.get());
        if (!listener->registered_ || !listener->isEnabled() || !hears(entry.node, false)) continue;
        Event event(entry.node);
        if (listener->onMouseScroll) listener->onMouseScroll(scrollY, location, &event);
    }
}

}  // namespace engine
