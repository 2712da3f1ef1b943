/*
 * Turns one touch at a time into highlighting and activation of the menu's direct MenuItem
 * children. A touch is claimed if it begins on a usable item; moves then shift the highlight to
 * whatever item lies under the finger, or to none. Release activates the highlighted item, while a
 * cancel just clears it. tracking_ stays true for the whole claimed touch, even while selected_ is
 * null.
 */
#include "engine/menu.h"

#include "engine/director.h"

namespace engine {

Menu* Menu::create() { return createInitialized<Menu>(); }

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    Menu* menu = create();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0, 0});
    setContentSize(Director::getInstance()->getVisibleSize());
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& children = getChildren();
    // Children are drawn from first to last, so the search from the back finds the topmost item.
    // Hidden and disabled items are passed over and do not block one beneath them.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).contains(item->convertToNodeSpace(worldPoint))) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled_ || tracking_) return false;
    selected_ = itemAt(touch->getLocation());
    if (!selected_) return false;
    tracking_ = true;
    selected_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* under = itemAt(touch->getLocation());
    if (under == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = under;
    if (selected_) selected_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    RefPtr<Menu> keep(this);  // the item's callback may remove the menu
    const RefPtr<MenuItem> item = std::move(selected_);
    // Cleared before activate(), so that a callback finds the menu idle and ready for another
    // touch.
    selected_ = nullptr;
    tracking_ = false;
    if (!item) return;
    item->unselected();
    // Tested again at the release point: an item hidden, disabled or moved away since the last
    // move event is not activated.
    if (itemAt(touch->getLocation()) == item.get()) item->activate();
}

void Menu::onTouchCancelled() {
    if (!tracking_) return;
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    tracking_ = false;
}

}  // namespace engine
