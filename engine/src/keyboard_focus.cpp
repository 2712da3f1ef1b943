/*
 * Lets arrow keys move a focus among the things a touch could reach, and Enter or Space tap the
 * focused one. The choices are worked out afresh from the event dispatcher's touch nodes whenever
 * they are needed, so the focus follows nodes that move, hide or get covered. Choosing sends an
 * ordinary touch at a point found uncovered, so nodes need no keyboard code of their own. A
 * scheduled callback redraws the frame round the focus in the running scene.
 */
#include "engine/keyboard_focus.h"

#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/event_dispatcher.h"
#include "engine/event_listener_keyboard.h"
#include "engine/menu.h"
#include "engine/menu_item_image.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/widget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// The touch the focus chooses with, apart from the mouse's touch 0.
constexpr int kFocusTouchId = 7;
constexpr Color4B kFrameColour{255, 200, 0, 255};
constexpr float kFrameMargin = 2, kFrameHalfWidth = 1.5f;
// Drawn over everything in the scene.
constexpr int kFrameZ = 1 << 20;

// A node whose own flag is on is still unseen when a parent further up is hidden.
bool visibleWithAncestors(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// All four corners are transformed because a node may be rotated: a 10 x 10 node turned by 45
// degrees has a box about 14.1 on each side.
Rect worldBox(const Node& node) {
    const Size size = node.getContentSize();
    const std::array<Vec2, 4> corners{node.convertToWorldSpace({0, 0}), node.convertToWorldSpace({size.width, 0}),
                                      node.convertToWorldSpace({0, size.height}),
                                      node.convertToWorldSpace({size.width, size.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Vec2 centre(const Rect& r) { return {r.minX() + r.size.width * 0.5f, r.minY() + r.size.height * 0.5f}; }

// Shared edges count as within, but equal boxes do not; otherwise two nodes of the same box would
// each rule the other out as a container.
bool within(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY() && !(inner == outer);
}

// A node a tap may go to, or a node that only covers others.
struct Receiver {
    Node* node;
    Rect box;
};

// The receivers of a touch, front to back, with menus opened into their items.
std::vector<Receiver> receivers(const EventDispatcher& events) {
    std::vector<Receiver> found;
    for (Node* node : events.touchNodesFrontToBack()) {
        if (auto* menu = dynamic_cast<Menu*>(node)) {
            // A disabled menu adds nothing, so it neither takes the focus nor counts as covering
            // what lies behind it.
            if (!menu->isEnabled()) continue;
            // Later items are drawn over earlier ones.
            const auto& children = menu->getChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                auto* item = dynamic_cast<MenuItem*>(*it);
                if (item && item->isEnabled() && visibleWithAncestors(item)) found.push_back({item, worldBox(*item)});
            }
            continue;
        }
        // Widgets that are disabled or do not take touches are left out in the same way, both as
        // choices and as covers.
        if (auto* widget = dynamic_cast<ui::Widget*>(node); widget && !(widget->isEnabled() && widget->isTouchEnabled()))
            continue;
        found.push_back({node, worldBox(*node)});
    }
    return found;
}

}  // namespace

// The key listener and the frame callback both capture this, so the destructor has to take both
// back. The scheduler and dispatcher must therefore outlive this object.
KeyboardFocus::KeyboardFocus(Director& director) : director_(director) {
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode key, Event*) { handleKey(key); };
    director_.getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    listener_ = keys;
    director_.getScheduler()->scheduleEveryFrame([this](float) { drawFrame(); }, this, "keyboard-focus", false);
}

KeyboardFocus::~KeyboardFocus() {
    director_.getScheduler()->unscheduleAllForTarget(this);
    director_.getEventDispatcher()->removeEventListener(listener_.get());
    if (frame_) frame_->removeFromParent();
}

// Keeps the front-to-back order of the receivers. A receiver dropped as a choice still counts as a
// cover for those behind it.
std::vector<KeyboardFocus::Target> KeyboardFocus::targets() const {
    const std::vector<Receiver> all = receivers(*director_.getEventDispatcher());
    const Size visible = director_.getVisibleSize();
    const Rect screen(0, 0, visible.width, visible.height);
    std::vector<Target> found;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Rect& box = all[i].box;
        if (box.size.width <= 0 || box.size.height <= 0) continue;
        // A box with another receiver inside it is taken for a container: a 300 x 200 panel
        // holding an 80 x 40 button leaves only the button to choose.
        const bool holdsAnother = std::any_of(all.begin(), all.end(), [&](const Receiver& other) {
            return other.node != all[i].node && within(other.box, box);
        });
        if (holdsAnother || (choosable_ && !choosable_(all[i].node))) continue;
        // The first point of it that nothing in front covers.
        const Vec2 c = centre(box);
        const float dx = box.size.width * 0.25f, dy = box.size.height * 0.25f;
        // Tries the centre, then a quarter of the size to the left, right, up and down. For an 80
        // x 40 box at (100, 50) these are (140, 70), (120, 70), (160, 70), (140, 80) and (140,
        // 60). If none is free and on screen, the receiver is no choice.
        for (const Vec2 point : {c, c - Vec2{dx, 0}, c + Vec2{dx, 0}, c + Vec2{0, dy}, c - Vec2{0, dy}}) {
            // Only the entries before i are looked at, since the list runs front to back.
            const bool covered = std::any_of(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(i),
                                             [&](const Receiver& front) { return front.box.contains(point); });
            if (!covered && screen.contains(point)) {
                found.push_back({all[i].node, box, point});
                break;
            }
        }
    }
    return found;
}

// A focused node that is no longer a choice gives nothing, but focused_ is kept, so the focus
// returns if the node can be chosen again before another move.
std::optional<KeyboardFocus::Target> KeyboardFocus::focusedTarget() const {
    if (!focused_) return std::nullopt;
    for (const Target& target : targets())
        if (target.node == focused_.get()) return target;
    return std::nullopt;
}

Node* KeyboardFocus::focused() const {
    const auto target = focusedTarget();
    return target ? target->node : nullptr;
}

bool KeyboardFocus::handleKey(KeyCode key) {
    const bool arrow = key == KeyCode::Left || key == KeyCode::Right || key == KeyCode::Up || key == KeyCode::Down;
    // The arrow taker is asked first and may use up an arrow, for which it is told the focused
    // node; Enter and Space do not pass through it.
    if (arrow && arrowTaker_ && arrowTaker_(key, focused())) return true;
    switch (key) {
        case KeyCode::Left: move({-1, 0}); return true;
        case KeyCode::Right: move({1, 0}); return true;
        case KeyCode::Up: move({0, 1}); return true;
        case KeyCode::Down: move({0, -1}); return true;
        case KeyCode::Enter:
        case KeyCode::Space: choose(); return true;
        default: return false;
    }
}

// Both searches take the lowest score, and the strict comparison leaves a tie with the choice
// further in front.
void KeyboardFocus::move(Vec2 direction) {
    const std::vector<Target> choices = targets();
    if (choices.empty()) {
        focused_ = nullptr;
        return;
    }
    const auto current = std::find_if(choices.begin(), choices.end(),
                                      [&](const Target& t) { return t.node == focused_.get(); });
    const Target* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    if (current == choices.end()) {
        // Nothing focused yet, or it went: the choice nearest where the focus was.
        const Size visible = director_.getVisibleSize();
        const Vec2 from = hasLastPoint_ ? lastPoint_ : Vec2{visible.width * 0.5f, visible.height * 0.5f};
        for (const Target& t : choices) {
            const Vec2 d = centre(t.box) - from;
            const float score = d.x * d.x + d.y * d.y;
            if (score < bestScore) bestScore = score, best = &t;
        }
    } else {
        // The nearest choice that way, rather straight ahead than aside.
        const Vec2 from = centre(current->box);
        for (const Target& t : choices) {
            const Vec2 d = centre(t.box) - from;
            // Along is the distance in the pressed direction, aside the distance across it.
            // Choices no more than 0.5 ahead are skipped, so nodes level with the focus do not
            // count as further on.
            const float along = d.x * direction.x + d.y * direction.y;
            const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
            if (&t == &*current || along <= 0.5f) continue;
            // Moving right, a choice at offset (50, 0) scores 50 and one at (30, 20) scores 30 + 2
            // * 20 = 70, so the farther one straight ahead wins.
            const float score = along + 2 * aside;
            if (score < bestScore) bestScore = score, best = &t;
        }
        // With nothing further that way the focus stays where it is; it does not wrap round.
        if (!best) best = &*current;
    }
    focused_ = best->node;
    // Remembered so that, if the node goes away, the next move starts from this place and not from
    // the middle of the screen.
    lastPoint_ = centre(best->box);
    hasLastPoint_ = true;
    drawFrame();
}

void KeyboardFocus::choose() {
    const auto target = focusedTarget();
    // The zero direction plays no part: without a focused target, move picks by distance alone.
    if (!target) return move({0, 0});  // nothing to choose yet: show where the focus starts
    EventDispatcher& events = *director_.getEventDispatcher();
    // The target is a copy, so its tap point stays good for the second call even if the first one
    // changes the scene.
    events.dispatchTouchBegan(kFocusTouchId, target->tapPoint);
    events.dispatchTouchEnded(kFocusTouchId, target->tapPoint);
}

void KeyboardFocus::drawFrame() {
    Scene* scene = director_.getRunningScene();
    const auto target = focusedTarget();
    if (!target || !scene) {
        if (frame_) frame_->clear();
        return;
    }
    if (!frame_) frame_ = DrawNode::create();
    // After a scene change the frame still hangs in the old scene, or in none, and has to move to
    // the running one.
    if (frame_->getParent() != scene) {
        frame_->removeFromParent();
        scene->addChild(frame_.get(), kFrameZ);
    }
    const Rect& b = target->box;
    // The box is in world space but drawn in the scene's own space, which agree only while the
    // scene itself is not moved or scaled. A left edge at 10 puts the line at 8, reaching from 6.5
    // to 9.5 and so clear of the box.
    const Vec2 low{b.minX() - kFrameMargin, b.minY() - kFrameMargin}, high{b.maxX() + kFrameMargin, b.maxY() + kFrameMargin};
    frame_->clear();
    frame_->drawSegment(low, {high.x, low.y}, kFrameHalfWidth, kFrameColour);
    frame_->drawSegment({high.x, low.y}, high, kFrameHalfWidth, kFrameColour);
    frame_->drawSegment(high, {low.x, high.y}, kFrameHalfWidth, kFrameColour);
    frame_->drawSegment({low.x, high.y}, low, kFrameHalfWidth, kFrameColour);
}

}  // namespace engine
