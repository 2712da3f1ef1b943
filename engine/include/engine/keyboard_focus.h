#pragma once
// Play by keyboard: a focus that the arrow keys move over what a tap could choose on the
// running scene, drawn as a frame around it; Enter or Space choose it by a tap at a point of it
// that no other choice covers, through the same listeners as the mouse.
//
// What may be chosen comes from the scene itself: every node with an enabled touch listener
// (a menu's enabled items in place of the menu, an enabled widget), visible and on screen,
// that a tap can reach. A node that holds another choice inside its box (a dialog's panel, a
// full-screen overlay) is no choice but still covers what lies behind it, as it does for the
// mouse; a choice wholly covered by nodes in front of it is left out.

#include "engine/keyboard.h"
#include "engine/ref.h"
#include "engine/types.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {

class Director;
class DrawNode;
class EventListener;
class Node;

class KeyboardFocus {
public:
    struct Target {
        Node* node;
        Rect box;       // in world points
        Vec2 tapPoint;  // where a tap reaches it
    };

    // Listens to the director's keys and keeps the frame on the focused node every frame.
    explicit KeyboardFocus(Director& director);
    ~KeyboardFocus();
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    // What the game alone knows: whether a node that hears touches would choose anything now
    // (a card that is not the player's to play would not). Unset: every such node may.
    void setChoosable(std::function<bool(const Node*)> choosable) { choosable_ = std::move(choosable); }
    // An arrow the scene takes for itself (a list that pages), given the focused node or null;
    // true: taken, the focus stays. Unset: every arrow moves the focus.
    void setArrowTaker(std::function<bool(KeyCode, const Node* focused)> taker) { arrowTaker_ = std::move(taker); }

    // What may be chosen now, front to back.
    std::vector<Target> targets() const;
    // The focused node while it may still be chosen, else null.
    Node* focused() const;

    // Arrows move the focus (the first press focuses the choice nearest the screen's centre, or
    // the last focused place); Enter and Space choose the focused node. False for other keys.
    bool handleKey(KeyCode key);

private:
    std::optional<Target> focusedTarget() const;
    void move(Vec2 direction);
    void choose();
    void drawFrame();

    Director& director_;
    std::function<bool(const Node*)> choosable_;
    std::function<bool(KeyCode, const Node*)> arrowTaker_;
    RefPtr<EventListener> listener_;
    RefPtr<Node> focused_;
    RefPtr<DrawNode> frame_;
    Vec2 lastPoint_;
    bool hasLastPoint_ = false;
};

}  // namespace engine
