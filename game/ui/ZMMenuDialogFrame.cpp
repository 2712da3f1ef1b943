/*
 * Runs menu dialogs on the one popup panel that the menu owns. Opening blocks the game list, lays
 * the overlay and hands back the emptied panel, still parked; the caller fills it and then slides
 * it in. Closing undoes the blocking and parks the panel again, leaving its contents for the next
 * opening to clear. Because the panel is shared, one dialog replaces another rather than stacking
 * on it.
 */
#include "ui/ZMMenuDialogFrame.h"

#include "engine/actions_compound.h"
#include "engine/actions_interval.h"
#include "engine/director.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "ui/ZMButton.h"
#include "ui/ZMSceneMenu.h"

namespace {

constexpr const char* kFont = "font/DKHobgoblin.otf";
constexpr float kSlideSeconds = 0.1f;
constexpr float kOvershoot = 50;
constexpr std::uint8_t kOverlayOpacity = 220;

// The touch is taken into the node's own space, where scaling is already undone, so the unscaled
// content size is the right one to test even for a stretched button.
bool touchInside(const engine::Node& node, const engine::Touch& touch) {
    const engine::Vec2 local = node.convertToNodeSpace(touch.getLocation());
    const engine::Size size = node.getContentSize();
    return engine::Rect(0, 0, size.width, size.height).contains(local);
}

}  // namespace

engine::Sprite* ZMMenuDialogFrame::open(ZMSceneMenu& menu, int panelTag) {
    menu.setListEventsEnabled(false);
    menu.setListTouchEnabled(false);

    addOverlay(*menu.getDialogLayer());

    engine::Sprite* panel = menu.getPopupPanel();
    // A slide still running would go on moving the panel after it was parked.
    panel->stopAllActions();
    panel->setPosition(menu.parkedPosition(panel));
    panel->removeAllChildren();
    panel->setTag(panelTag);
    // The default way to dismiss the dialog; addCloseCross replaces it with its own action, so it
    // must be called after this. The menu is held by reference and must outlive the callback.
    menu.setDialogDismiss([&menu] { close(menu); });
    return panel;
}

engine::Sprite* ZMMenuDialogFrame::addOverlay(engine::Node& dialogLayer) {
    // Keeps a single overlay under the tag, so that one removal is enough to clear it.
    removeOverlay(dialogLayer);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* overlay = engine::Sprite::create();
    overlay->setColor(engine::Color3B::GRAY);
    // The sprite has no image, so its size has to come from this rectangle.
    overlay->setTextureRect({0, 0, visible.width, visible.height});
    overlay->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    overlay->setOpacity(kOverlayOpacity);
    // The low drawing order puts the overlay behind siblings of a higher order, such as the
    // default 0.
    dialogLayer.addChild(overlay, -100, ZMSceneMenu::kDialogOverlayTag);
    return overlay;
}

void ZMMenuDialogFrame::removeOverlay(engine::Node& dialogLayer) {
    if (engine::Node* overlay = dialogLayer.getChildByTag(ZMSceneMenu::kDialogOverlayTag))
        dialogLayer.removeChild(overlay);
}

void ZMMenuDialogFrame::slideIn(ZMSceneMenu& menu) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* panel = menu.getPopupPanel();
    const float x = visible.width * 0.5f, y = visible.height * 0.5f;
    panel->setVisible(true);
    // On a screen 480 high the panel rises to 290 and then settles at 240, taking 0.2 s in all.
    panel->runAction(engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, {x, y + kOvershoot}),
                                              engine::MoveTo::create(kSlideSeconds, {x, y})));
}

void ZMMenuDialogFrame::close(ZMSceneMenu& menu) {
    menu.setListEventsEnabled(true);
    menu.setListTouchEnabled(true);
    engine::Sprite* panel = menu.getPopupPanel();
    panel->stopAllActions();
    panel->setVisible(false);
    panel->setPosition(menu.parkedPosition(panel));
    removeOverlay(*menu.getDialogLayer());
}

void ZMMenuDialogFrame::addMessage(ZMSceneMenu& menu, const std::string& text) {
    engine::Sprite* panel = menu.getPopupPanel();
    const engine::Size size = panel->getContentSize();
    // The fixed width wraps the text 10 points inside either edge of the panel; a height of 0 lets
    // it grow with its lines.
    engine::Label* message = engine::Label::createWithTTF(text, kFont, 20, {size.width - 20, 0},
                                                          engine::TextHAlignment::Center);
    message->setPosition(size.width * 0.5f, size.height * 0.5f);
    panel->addChild(message);
}

engine::Sprite* ZMMenuDialogFrame::addButton(ZMSceneMenu& menu, const std::string& caption, int tag,
                                             engine::Vec2 position, engine::Vec2 anchor,
                                             std::function<void()> action) {
    engine::Sprite* panel = menu.getPopupPanel();
    engine::Sprite* button = engine::Sprite::create("img/button-dialog.png");
    if (!button) button = engine::Sprite::create();
    button->setAnchorPoint(anchor);
    button->setPosition(position);
    button->setTag(tag);
    engine::Label* label = engine::Label::createWithTTF(caption, kFont, 15);
    const float width = button->getContentSize().width;
    // Stretches the width alone, leaving 10 points on either side of the caption: 130 points of
    // text on a 100-point image give a scale of 1.5. Without an image the width is 0 and the
    // division is skipped.
    if (width > 0) button->setScaleX((label->getContentSize().width + 20) / width);
    // The caption sits on the middle of the stretched button.
    const engine::Size shown{width * button->getScaleX(), button->getContentSize().height};
    // The offset leads from the anchor to the middle: an anchor of (0, 0) on a button shown at 150
    // by 40 adds (75, 20), and a centred anchor adds nothing. The caption is a sibling of the
    // button, since a child would be stretched with it.
    label->setPosition(position.x + (0.5f - anchor.x) * shown.width, position.y + (0.5f - anchor.y) * shown.height);
    panel->addChild(button);
    panel->addChild(label, 1);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [button, tag](engine::Touch* touch, engine::Event*) {
        return button->getTag() == tag && touchInside(*button, *touch);
    };
    listener->onTouchEnded = [panel, action = std::move(action)](engine::Touch*, engine::Event*) {
        // The dialog may have closed between the start and the end of the touch, and its action
        // must not run then.
        if (panel->isVisible()) action();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    return button;
}

ZMButton* ZMMenuDialogFrame::addCloseCross(ZMSceneMenu& menu, int tag, std::function<void()> action) {
    engine::Sprite* panel = menu.getPopupPanel();
    ZMButton* cross = ZMButton::create("img/popupclose.png", "img/popupclose.png", "");
    // Leaving here keeps the dismissal that open() installed.
    if (!cross) return nullptr;
    const engine::Size size = cross->getContentSize(), panelSize = panel->getContentSize();
    cross->setPosition(panelSize.width - size.width * 0.5f, panelSize.height - size.height * 0.5f);
    cross->setTag(tag);
    // Passed on as a copy before the listener below moves the action away; in the other order the
    // dismissal could receive an empty function.
    menu.setDialogDismiss(action);
    cross->addTouchEventListener(
        [tag, action = std::move(action)](engine::Ref* sender, engine::ui::TouchEventType type) {
            auto* node = dynamic_cast<engine::Node*>(sender);
            // Giving the cross another tag disables it, as the listener compares with the tag it
            // was created with.
            if (type == engine::ui::TouchEventType::Ended && node && node->getTag() == tag) action();
        });
    panel->addChild(cross);
    return cross;
}
