#pragma once
// Scene transitions. While one runs, the incoming scene is already on stage (its actions
// start with the transition), the outgoing scene keeps running, and input is ignored. At the
// end the incoming scene takes the transition's place.

#include "engine/scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    // 0 at the start, 1 at the end.
    float getProgress() const;

    // Set by the director when the transition comes on stage: the scene it replaces, and
    // whether that scene is cleaned up at the end (replace) or kept (push).
    void setOutgoing(Scene* outScene, bool cleanupOutScene);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

protected:
    TransitionScene() = default;
    bool initWithDuration(float duration, Scene* inScene);
    void finish();

    float duration_ = 0;
    double startTime_ = 0;
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    bool cleanupOutScene_ = false;
    bool finished_ = false;
};

// Fades the outgoing scene out to a colour over the first half, then the incoming scene in.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);

    const Color3B& getFadeColor() const { return color_; }
    // The opacity of the colour over the scenes at this moment: 0 -> 255 -> 0.
    std::uint8_t getFadeOpacity() const;

    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

private:
    TransitionFade() = default;
    Color3B color_;
    RefPtr<Node> curtain_;  // a colour layer over the scene drawn
};

}  // namespace engine
