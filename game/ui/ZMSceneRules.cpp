/*
 * Lays out the rules as a long text inside a scroll view and handles the ways to move through it
 * and leave it. createScene wraps the layer in a scene; init registers the key and wheel listeners
 * and then calls gamerules, which builds everything from back to front. The sizes depend on one
 * another in turn: the back button sets the panel's height, the panel the view's, and the view's
 * width the wrapping and so the height of the text. The scroll view is later found again by its
 * tag, not through a field.
 */
#include "ui/ZMSceneRules.h"

#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMTextDirection.h"
#include "engine/director.h"
#include "engine/event_listener_keyboard.h"
#include "engine/event_listener_mouse.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/transition.h"
#include "ui/ZMButton.h"
#include "ui/ZMRulesText.h"
#include "ui/ZMSceneMenu.h"

namespace {

constexpr float kFadeSeconds = 0.5f;
constexpr const char* kFont = "font/DKHobgoblin.otf";
constexpr const char* kBackground = "cmn/carpet/bgPlay.png";
constexpr const char* kPanel = "img/wood-2.png";
constexpr float kFontSize = 11;
const engine::Color4B kTextColor{245, 235, 215, 255};
// Room around the panel and between its edge and the text.
constexpr float kMargin = 10;
constexpr float kInset = 20;
// Room on each side of the text inside the view: for the scroll bar and for the letters
// (Arabic ones especially) that reach past their measured width.
constexpr float kTextPadding = 8;

// `sprite` stretched over `size`, its bottom-left corner at `corner`.
void coverWith(engine::Sprite& sprite, engine::Vec2 corner, engine::Size size) {
    // Scaling works from the anchor, so with the anchor at the bottom-left the picture grows
    // exactly over the area. Width and height are scaled separately, which may distort it; a
    // picture without a size is left unscaled.
    sprite.setAnchorPoint({0, 0});
    sprite.setPosition(corner);
    const engine::Size own = sprite.getContentSize();
    if (own.width > 0 && own.height > 0) sprite.setScale(size.width / own.width, size.height / own.height);
}

}  // namespace

// If the layer cannot be initialised, the scene is still returned, only empty.
engine::Scene* ZMSceneRules::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (ZMSceneRules* layer = engine::createInitialized<ZMSceneRules>()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

bool ZMSceneRules::init() {
    if (!Layer::init()) return false;
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    events->addEventListenerWithSceneGraphPriority(keys, this);
    auto* wheel = engine::EventListenerMouse::create();
    wheel->onMouseScroll = [this](float notches, engine::Vec2, engine::Event*) { onMouseScroll(notches); };
    events->addEventListenerWithSceneGraphPriority(wheel, this);
    gamerules();
    return true;
}

void ZMSceneRules::gamerules() {
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float w = visible.width, h = visible.height;
    const LanguageManager& language = *LanguageManager::getInstance();

    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        coverWith(*background, origin, visible);
        addChild(background, -2);
    }

    ZMButton* back = ZMButton::create();
    // The title is set before the button's height is read below, as the panel starts under it.
    back->setTitleText(language.getStringForKey("zm_rulesback"));
    back->setAnchorPoint({1, 1});
    back->setPosition(origin.x + w - 10, origin.y + h - 5);
    back->addTouchEventListener([this](engine::Ref* sender, engine::ui::TouchEventType type) {
        touchBackEvent(sender, type);
    });
    addChild(back, 1, kBackButtonTag);

    // The panel fills the screen below the back button; the text scrolls inside it.
    const float panelTop = origin.y + h - 5 - back->getContentSize().height - 5;
    const engine::Vec2 panelCorner{origin.x + kMargin, origin.y + kMargin};
    const engine::Size panelSize{w - 2 * kMargin, panelTop - panelCorner.y};
    if (engine::Sprite* panel = engine::Sprite::create(kPanel)) {
        coverWith(*panel, panelCorner, panelSize);
        addChild(panel, -1);
    }
    const engine::Size viewSize{panelSize.width - 2 * kInset, panelSize.height - 2 * kInset};

    const bool rightToLeft = language.isRightToLeft();
    // Width is fixed and height is 0, so the text wraps at the view's width less the padding and
    // grows as tall as it needs; that height is read just below. Direction and alignment switch
    // together for languages written from right to left.
    engine::Label* text = engine::Label::createWithTTF(
        inReadingDirection(rulesText(language.languageCode(), ZMJNIHelper::isDesktop()), rightToLeft), kFont, kFontSize,
        {viewSize.width - 2 * kTextPadding, 0},
        rightToLeft ? engine::TextHAlignment::Right : engine::TextHAlignment::Left);
    text->setTextColor(kTextColor);
    const float th = text->getContentSize().height;

    // The text at the top of its page, a little room below its end.
    auto* page = engine::Node::create();
    // For a text 400 high the page is 420 and the text's centre lies at 220, so it reaches from 20
    // up to the very top at 420.
    page->setContentSize({viewSize.width, th * 1.05f});
    text->setPosition(viewSize.width * 0.5f, th * 0.55f);
    page->addChild(text);

    auto* view = engine::ui::ScrollView::create();
    view->setDirection(engine::ui::ScrollView::Direction::Vertical);
    view->setContentSize(viewSize);
    view->setPosition(panelCorner.x + kInset, panelCorner.y + kInset);
    view->setContainer(page);
    // The top of the text at the top of the view.
    view->setContentOffset({0, viewSize.height - th * 1.05f});
    addChild(view, 0, kScrollViewTag);
}

// Does nothing if no scroll view carries the tag.
void ZMSceneRules::onMouseScroll(float notches) {
    auto* view = dynamic_cast<engine::ui::ScrollView*>(getChildByTag(kScrollViewTag));
    if (!view) return;
    // Turning the wheel away from the player shows what lies above.
    view->setContentOffset(view->getContentOffset() - engine::Vec2{0, notches * kWheelStep});
}

void ZMSceneRules::touchBackEvent(engine::Ref*, engine::ui::TouchEventType type) {
    // Acts on release only, so pressing the button and sliding off it does not leave the screen.
    if (type == engine::ui::TouchEventType::Ended) engine::Director::getInstance()->popScene();
}

// Other keys are ignored. Unlike the button, which uncovers the scene below, this builds a fresh
// menu and fades over to it.
void ZMSceneRules::onKeyReleased(engine::KeyCode keyCode, engine::Event*) {
    if (keyCode != engine::KeyCode::Back) return;
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, ZMSceneMenu::createScene()));
}
