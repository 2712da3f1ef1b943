#pragma once
// The table effects: effect nodes (particle systems, for example) that live outside the scene
// graph and are drawn on top of one layer. The layer calls begin() before it draws itself and
// its children and end() after; end() draws the effects at the layer's global z, so they land
// over the layer's content and under anything drawn later. The owner calls update(dt) every
// frame to move them. A manager without effects draws nothing and changes nothing.

#include "engine/node.h"
#include "engine/ref.h"
#include "engine/types.h"

#include <vector>

namespace engine {

class EffectManager : public Ref {
public:
    // For a view of `viewSize` pixels.
    static EffectManager* create(const Size& viewSize);
    const Size& getViewSize() const { return viewSize_; }

    // The manager keeps the effect and moves and draws it until it is removed. Effects are
    // placed in world points; an effect already in the manager is not added twice.
    void addEffect(Node* effect);
    void removeEffect(Node* effect);
    void removeAllEffects() { effects_.clear(); }
    std::size_t getEffectCount() const { return effects_.size(); }

    // Advances every effect by `dt` seconds.
    void update(float dt);
    // Around one layer's drawing; an end() without its begin() draws nothing.
    void begin(Renderer& renderer, float globalZ);
    void end(Renderer& renderer, float globalZ);

private:
    explicit EffectManager(const Size& viewSize) : viewSize_(viewSize) {}

    Size viewSize_;
    std::vector<RefPtr<Node>> effects_;
    bool begun_ = false;

    template <typename T, typename... Args>
    friend T* makeAutoreleased(Args&&... args);
};

}  // namespace engine
