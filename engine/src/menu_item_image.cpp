/*
 * Implements a menu item's enabled and highlighted state, its callback, and a variant drawn with
 * one of up to three images. The menu drives selected(), unselected() and activate(); draw() then
 * picks the image from the resulting state. The images are held by the item without being added as
 * children, so the item itself passes them its z order and visits them.
 */
#include "engine/menu_item_image.h"

#include "engine/log.h"
#include "engine/sprite.h"

namespace engine {

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A disabled item loses its highlight, so enabling it again does not bring back an old press.
    if (!enabled) selected_ = false;
}

void MenuItem::selected() {
    if (enabled_) selected_ = true;
}

void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
    if (!enabled_ || !isVisible() || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the callback may remove the item
    // Calling a copy keeps the running function alive if the callback replaces the item's own.
    const Callback callback = callback_;
    callback(this);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithFiles(normal, selected, disabled, std::move(callback))) {
        // The new object starts with one reference: given up here on failure, handed to the
        // autorelease pool on success.
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, Callback callback) {
    if (!MenuItem::init()) return false;
    setNormalImage(loadImage(normal));
    setSelectedImage(loadImage(selected));
    setDisabledImage(loadImage(disabled));
    setCallback(std::move(callback));
    return true;
}

// A missing file only costs a warning: the item is still created, without that image.
Node* MenuItemImage::loadImage(const std::string& file) {
    if (file.empty()) return nullptr;
    Sprite* sprite = Sprite::create(file);
    if (!sprite) log::warn("menu item: no image \"{}\"", file);
    return sprite;
}

void MenuItemImage::prepare(Node* image) {
    if (!image) return;
    // Drawn by the item over its content box.
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
}

void MenuItemImage::setNormalImage(Node* image) {
    prepare(image);
    normal_ = image;
    // The normal image alone sets the content size, which is also the box Menu::itemAt() tests for
    // touches.
    setContentSize(image ? image->getContentSize() : Size{});
}

void MenuItemImage::setSelectedImage(Node* image) {
    prepare(image);
    selected_ = image;
}

void MenuItemImage::setDisabledImage(Node* image) {
    prepare(image);
    disabled_ = image;
}

Node* MenuItemImage::getShownImage() const {
    if (!isEnabled() && disabled_) return disabled_.get();
    // Here selected_ is the image; the highlight flag is read through isSelected(). A state
    // without an image of its own falls back to the normal one.
    if (isSelected() && selected_) return selected_.get();
    return normal_.get();
}

void MenuItemImage::draw(Renderer& renderer, const AffineTransform& world) {
    if (Node* image = getShownImage()) {
        image->setGlobalZOrder(getGlobalZOrder());
        image->visit(renderer, world);
    }
}

}  // namespace engine
