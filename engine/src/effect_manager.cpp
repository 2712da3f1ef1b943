/*
 * Keeps a set of effect nodes, steps them all on update and draws them when a begin/end pair
 * closes. They are drawn from the identity transform, at the global z passed to end().
 */
#include "engine/effect_manager.h"

#include <algorithm>

namespace engine {

EffectManager* EffectManager::create(const Size& viewSize) { return makeAutoreleased<EffectManager>(viewSize); }

void EffectManager::addEffect(Node* effect) {
    if (!effect) return;
    if (std::find(effects_.begin(), effects_.end(), effect) != effects_.end()) return;
    effects_.emplace_back(effect);
}

void EffectManager::removeEffect(Node* effect) {
    std::erase_if(effects_, [effect](const RefPtr<Node>& e) { return e.get() == effect; });
}

void EffectManager::update(float dt) {
    // A copy: an effect's update may remove effects.
    const std::vector<RefPtr<Node>> effects = effects_;
    // An effect removed earlier in this pass still gets its update for this step.
    for (const RefPtr<Node>& effect : effects) effect->update(dt);
}

void EffectManager::begin(Renderer&, float) { begun_ = true; }

void EffectManager::end(Renderer& renderer, float globalZ) {
    // One begin() allows one drawing; a second end() draws nothing.
    if (!begun_) return;
    begun_ = false;
    for (const RefPtr<Node>& effect : effects_) {
        effect->setGlobalZOrder(globalZ);
        effect->visit(renderer, AffineTransform::identity());
    }
}

}  // namespace engine
