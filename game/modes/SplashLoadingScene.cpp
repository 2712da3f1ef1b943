/*
 * Holds a loading layer on screen for a fixed time, then swaps the running scene for the next one.
 * Entering the layer schedules a one-shot callback, which gets the next scene from the stored
 * factory or, when that is empty, from RondaCPUCompeteScene. The factory is one static shared by
 * all instances and is read when the callback fires, so setting it during the wait still counts.
 */
#include "modes/SplashLoadingScene.h"

#include "base/ZMShared.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/transition.h"
#include "modes/RondaCPUCompeteScene.h"

#include <utility>

namespace {

SplashLoadingScene::SceneFactory& competitionScene() {
    static SplashLoadingScene::SceneFactory factory;
    return factory;
}

}  // namespace

engine::Scene* SplashLoadingScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (SplashLoadingScene* layer = create()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

SplashLoadingScene* SplashLoadingScene::create() { return engine::createInitialized<SplashLoadingScene>(); }

void SplashLoadingScene::setCompetitionScene(SceneFactory factory) { competitionScene() = std::move(factory); }

bool SplashLoadingScene::init() {
    if (!Layer::init()) return false;
    const ZMShared& shared = *ZMShared::getInstance();
    addChild(engine::LayerColor::create({75, 195, 52, 255}), -9);  // covers the screen
    if (engine::Sprite* picture = engine::Sprite::create("cmn/loading.png")) {
        picture->setPosition(shared.centerX, shared.centerY);
        addChild(picture, -8);
    }
    return true;
}

void SplashLoadingScene::onEnter() {
    Layer::onEnter();
    // Scheduled on entering rather than in init(), so the wait runs from the layer's appearance
    // and not from its creation.
    scheduleOnce(
        [](float) {
            const SceneFactory& factory = competitionScene();
            engine::Scene* next = factory ? factory() : RondaCPUCompeteScene::createScene();
            engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, next));
        },
        kShowSeconds, "toCompetition");
}
