#pragma once
// Touches on the table turned into plays. The local player plays a card by tapping it: the
// touch must begin and end on the same card of the hand, during the local player's turn;
// the rules decide where the card goes. Also the back button of the result dialog.
// Main thread only (engine touch dispatch).

namespace engine {
class Event;
class Node;
class Touch;
}  // namespace engine

class ZMCardBean;
class ZMPlayerBean;

class ZMTouchListener {
public:
    static ZMTouchListener* getInstance();

    // The hand card under the current touch; null between touches.
    static inline ZMCardBean* touchedCard = nullptr;

    // The began handler of the hand cards' listener (one per seat, copied onto each card of
    // the local player): accepts a touch inside a card of `seat`'s hand while that seat may
    // move on the local player's turn. In an answer window only a card of the window's rank
    // is accepted; it stops the window's count-down and counts as the answer, once.
    bool onTouchBeganPlay(engine::Touch* touch, engine::Event* event, ZMPlayerBean* seat);
    // Plays the touched card when the touch ends inside it.
    void onTouchEndedPlay(engine::Touch* touch, engine::Event* event, ZMPlayerBean* seat);
    // A touch the system took away: no play. When it had stopped an answer window's count,
    // the window ends as if it had run out, rather than staying open with nobody to close it.
    void onTouchCancelledPlay(engine::Touch* touch, engine::Event* event, ZMPlayerBean* seat);
    // The result dialog's back button (tag 303): a touch inside it closes the dialog and
    // leaves the table at once.
    bool onTouchBeganBack(engine::Touch* touch, engine::Event* event);

    // The hit test of every touch on the table and its dialogs: the touch, taken into
    // `node`'s own coordinates, lies inside its content size. False without a touch or a node.
    static bool touchInside(const engine::Touch* touch, const engine::Node* node);

    // What the keyboard focus may land on: a card only while it is a card of the hand whose
    // turn it is that the local player may play now (as onTouchBeganPlay would accept it);
    // any node that is not a card, yes.
    static bool mayChoose(const engine::Node* node);

private:
    ZMTouchListener() = default;
};
