/*
 * Plays the change from one scene to another as a scene of its own. Entering it notes the time,
 * brings the incoming scene on stage and schedules the finish, which hands the stage to that
 * scene. Progress comes from the scheduler's clock and decides which of the two scenes is drawn;
 * the fade lays a coloured curtain over it.
 */
#include "engine/transition.h"

#include "engine/director.h"
#include "engine/layer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
const std::string kFinishKey = "transition.finish";
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene || !Scene::init()) return false;
    duration_ = duration > 0 ? duration : 0;
    inScene_ = inScene;
    return true;
}

void TransitionScene::setOutgoing(Scene* outScene, bool cleanupOutScene) {
    outScene_ = outScene;
    cleanupOutScene_ = cleanupOutScene;
}

float TransitionScene::getProgress() const {
    // A transition without length is complete at once, which also avoids dividing by zero.
    if (duration_ <= 0) return 1;
    const double elapsed = Director::getInstance()->getScheduler()->getTime() - startTime_;
    return static_cast<float>(std::clamp(elapsed / duration_, 0.0, 1.0));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    startTime_ = Director::getInstance()->getScheduler()->getTime();
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    scheduleOnce([this](float) { finish(); }, duration_, kFinishKey);
}

void TransitionScene::finish() {
    // The incoming scene, already on stage, takes the transition's place.
    finished_ = true;
    // `finished_` is set before this call because onExit() reads it to tell a normal end from an
    // early one.
    Director::getInstance()->replaceScene(inScene_.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    // The outgoing scene has been running until now, beneath the transition.
    if (outScene_ && outScene_->isRunning()) outScene_->onExit();
    if (finished_) {
        inScene_->onEnterTransitionDidFinish();
    } else if (inScene_->isRunning()) {
        inScene_->onExit();  // taken off the stage before its end (the director was reset or ended)
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (outScene_ && cleanupOutScene_) outScene_->cleanup();
    // Letting go of the scene also keeps a second cleanup from reaching it.
    outScene_ = nullptr;
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    // The scenes swap at the halfway point, when the fade's curtain is opaque.
    Scene* shown = getProgress() < 0.5f && outScene_ ? outScene_.get() : inScene_.get();
    shown->visit(renderer, parentWorld);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* fade = new TransitionFade();
    if (!fade->initWithDuration(duration, scene)) {
        fade->release();
        return nullptr;
    }
    fade->color_ = color;
    fade->curtain_ = LayerColor::create(Color4B(color, 0));
    fade->autorelease();
    return fade;
}

std::uint8_t TransitionFade::getFadeOpacity() const {
    const float p = getProgress();
    // Rises to 255 at half time and falls back: progress 0.25 and 0.75 both give 128.
    return static_cast<std::uint8_t>(std::lround(255 * (p < 0.5f ? p * 2 : (1 - p) * 2)));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    // The scene goes first so that the curtain lies over it.
    TransitionScene::visit(renderer, parentWorld);
    curtain_->setOpacity(getFadeOpacity());
    curtain_->visit(renderer, parentWorld);
}

}  // namespace engine
