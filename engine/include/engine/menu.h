#pragma once
// A menu: a node the size of the visible area, placed by its bottom-left corner, holding menu
// items, with one swallowing touch listener for all of them. A touch that begins on an
// enabled, visible item selects it (the front-most one when items overlap); moving onto
// another item selects that one instead; ending on the selected item activates it. A touch
// that begins on no item passes on to what lies behind.

#include "engine/event_listener_touch.h"
#include "engine/menu_item_image.h"
#include "engine/node.h"

#include <initializer_list>

namespace engine {

class Menu : public Node {
public:
    static Menu* create();
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);

    Menu() = default;
    bool init() override;

    // A disabled menu takes no touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The enabled, visible item under the world point, front-most first; null when none.
    MenuItem* itemAt(Vec2 worldPoint) const;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();

    bool enabled_ = true;
    bool tracking_ = false;      // a touch that began on an item is held
    RefPtr<MenuItem> selected_;  // the item under it, if any
    RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace engine
