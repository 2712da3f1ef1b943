#include "engine/event_dispatcher.h"

#include "engine/director.h"
#include "engine/event_listener_keyboard.h"
#include "engine/event_listener_mouse.h"
#include "engine/event_listener_touch.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"

#include <algorithm>
#include <span>

namespace engine {
namespace {

bool inRunningScene(const Node* node) {
    if (!node->isRunning()) return false;
    const Node* root = node;
    while (root->getParent()) root = root->getParent();
    return root == Director::getInstance()->getRunningScene();
}

bool visibleWithAncestors(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool hears(const Node* node, bool touches) {
    return !node || (inRunningScene(node) && (!touches || visibleWithAncestors(node)));
}

// Appends the node's place in drawing order as a path from the root that compares
// lexicographically like the order itself: each step down is the child's index, and the
// node ends its path with the index of its first child of local z >= 0, the place where it
// draws itself between its children (a path that is a prefix of another comes first).
void appendDrawingPath(const Node& node, std::vector<std::uint32_t>& paths) {
    const std::size_t start = paths.size();
    const auto& children = node.getChildren();
    const auto split =
        std::find_if(children.begin(), children.end(), [](const Node* c) { return c->getLocalZOrder() >= 0; });
    paths.push_back(static_cast<std::uint32_t>(split - children.begin()));
    for (const Node* child = &node; const Node* parent = child->getParent(); child = parent) {
        const auto& siblings = parent->getChildren();
        paths.push_back(static_cast<std::uint32_t>(std::find(siblings.begin(), siblings.end(), child) - siblings.begin()));
    }
    std::reverse(paths.begin() + static_cast<std::ptrdiff_t>(start), paths.end());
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
    unregister(*it);
    entries_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    for (auto& entry : entries_)
        if (entry.node == node) unregister(entry);
    std::erase_if(entries_, [node](const Entry& e) { return e.node == node; });
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& entry : entries_) unregister(entry);
    entries_.clear();
    touches_.clear();
}

// --- order ---

bool EventDispatcher::acceptsInput() const { return !Director::getInstance()->isInTransition(); }

std::vector<EventDispatcher::Entry> EventDispatcher::listenersInOrder(EventListener::Type type, bool touches) const {
    // Only the listeners' own nodes are put in drawing order, by their paths from the root:
    // walking the whole scene into drawing order for every touch cost more than the rest of
    // the dispatch, and more with every node the scene holds.
    std::vector<Entry> before, graph, after;
    std::vector<std::uint32_t> paths;
    std::vector<std::size_t> pathStarts;  // graph[i]'s path is paths[pathStarts[i], pathStarts[i + 1])
    for (const Entry& entry : entries_) {
        if (entry.listener->getType() != type) continue;
        if (!entry.node) {
            (entry.priority < 0 ? before : after).push_back(entry);
        } else if (hears(entry.node, touches)) {
            graph.push_back(entry);
            pathStarts.push_back(paths.size());
            appendDrawingPath(*entry.node, paths);
        }
    }
    pathStarts.push_back(paths.size());
    const auto pathOf = [&](std::size_t i) {
        return std::span(paths).subspan(pathStarts[i], pathStarts[i + 1] - pathStarts[i]);
    };
    std::vector<std::size_t> frontToBack(graph.size());
    for (std::size_t i = 0; i < frontToBack.size(); ++i) frontToBack[i] = i;
    std::stable_sort(frontToBack.begin(), frontToBack.end(), [&](std::size_t a, std::size_t b) {
        const float za = graph[a].node->getGlobalZOrder(), zb = graph[b].node->getGlobalZOrder();
        if (za != zb) return za > zb;
        const auto pathA = pathOf(a), pathB = pathOf(b);  // drawn later is in front
        return std::lexicographical_compare(pathB.begin(), pathB.end(), pathA.begin(), pathA.end());
    });
    auto byPriority = [](const Entry& a, const Entry& b) { return a.priority < b.priority; };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    before.reserve(before.size() + graph.size() + after.size());
    for (std::size_t i : frontToBack) before.push_back(graph[i]);
    before.insert(before.end(), after.begin(), after.end());
    return before;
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
    TrackedTouch tracked = it->second;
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
