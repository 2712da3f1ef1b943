/*
 * Makes the menu buttons; the form taking image names returns an autoreleased object, so the
 * caller must add it to a parent or retain it.
 */
#include "ui/ZMButton.h"

ZMButton* ZMButton::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                           engine::ui::TextureResType type) {
    auto* button = new ZMButton();
    button->setSwallowTouches(false);
    if (!button->init(normal, pressed, disabled, type)) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

ZMButton* ZMButton::create() { return engine::createInitialized<ZMButton>(); }
