#include "ui/ZMSceneRules.h"

#include "app/LanguageManager.h"
#include "engine/director.h"
#include "engine/event_listener_keyboard.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/transition.h"
#include "ui/ZMButton.h"
#include "ui/ZMRulesText.h"
#include "ui/ZMSceneMenu.h"

namespace {

constexpr float kFadeSeconds = 0.5f;
const engine::Color4B kTextColor{70, 70, 70, 255};

}  // namespace

engine::Scene* ZMSceneRules::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (ZMSceneRules* layer = engine::createInitialized<ZMSceneRules>()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

bool ZMSceneRules::init() {
    if (!Layer::init()) return false;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    gamerules();
    return true;
}

void ZMSceneRules::gamerules() {
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float w = visible.width, h = visible.height;

    ZMButton* back = ZMButton::create();
    back->setTitleText(LanguageManager::getInstance()->getStringForKey("zm_rulesback"));
    back->setAnchorPoint({1, 1});
    back->setPosition(origin.x + w - 10, origin.y + h - 5);
    back->addTouchEventListener([this](engine::Ref* sender, engine::ui::TouchEventType type) {
        touchBackEvent(sender, type);
    });
    addChild(back, 1, kBackButtonTag);

    engine::Label* text = engine::Label::createWithSystemFont(rulesText(), "Arial", 12, {w - 80, 0},
                                                              engine::TextHAlignment::Left);
    text->setTextColor(kTextColor);
    const float th = text->getContentSize().height;

    engine::LayerColor* page = engine::LayerColor::create({255, 255, 255, 255}, w, th * 1.1f);
    const engine::Size pageSize = page->getContentSize();
    text->setPosition(origin.x + pageSize.width * 0.5f, origin.y + pageSize.height * 0.5f);
    page->addChild(text);

    auto* view = engine::ui::ScrollView::create();
    view->setDirection(engine::ui::ScrollView::Direction::Vertical);
    view->setContentSize(visible);
    view->setPosition(origin.x, origin.y - 10 - back->getContentSize().height);
    view->setContainer(page);
    // The top of the text at the top of the view.
    view->setContentOffset({0, h - th * 1.05f});
    addChild(view);
}

void ZMSceneRules::touchBackEvent(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) engine::Director::getInstance()->popScene();
}

void ZMSceneRules::onKeyReleased(engine::KeyCode keyCode, engine::Event*) {
    if (keyCode != engine::KeyCode::Back) return;
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, ZMSceneMenu::createScene()));
}
