#include "engine/event_dispatcher.h"

#include "engine/director.h"
#include "engine/event_listener_keyboard.h"
#include "engine/event_listener_mouse.h"
#include "engine/event_listener_touch.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"

#include <algorithm>
#include <unordered_map>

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
    // Drawing order of the running scene's nodes; hidden subtrees are skipped for touches.
    std::unordered_map<const Node*, std::size_t> drawn;
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        std::size_t index = 0;
        if (touches) {
            scene->walkDrawingOrder([&](Node& node, const AffineTransform&) { drawn[&node] = index++; });
        } else {
            std::vector<const Node*> pending{scene};
            while (!pending.empty()) {  // keys do not care about visibility or order among nodes
                const Node* node = pending.back();
                pending.pop_back();
                drawn[node] = index++;
                for (const Node* child : node->getChildren()) pending.push_back(child);
            }
        }
    }
    std::vector<Entry> before, graph, after;
    for (const Entry& entry : entries_) {
        if (entry.listener->getType() != type) continue;
        if (!entry.node)
            (entry.priority < 0 ? before : after).push_back(entry);
        else if (drawn.count(entry.node) && hears(entry.node, touches))
            graph.push_back(entry);
    }
    auto byPriority = [](const Entry& a, const Entry& b) { return a.priority < b.priority; };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    std::stable_sort(graph.begin(), graph.end(), [&](const Entry& a, const Entry& b) {
        const float za = a.node->getGlobalZOrder(), zb = b.node->getGlobalZOrder();
        if (za != zb) return za > zb;
        return drawn.at(a.node) > drawn.at(b.node);
    });
    before.insert(before.end(), graph.begin(), graph.end());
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
