#pragma once
// The short loading screen shown before the competition: a green screen with the loading
// picture, replaced 2 s after it appears by the competition scene through a 0.5 s fade.

#include "engine/layer.h"

#include <functional>

namespace engine {
class Scene;
}

class SplashLoadingScene : public engine::Layer {
public:
    static constexpr int kLayerTag = 2022;
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.5f;

    // A new scene holding the loading layer under tag 2022.
    static engine::Scene* createScene();
    static SplashLoadingScene* create();

    // Replaces the scene the loading screen leads to (tests, tools); an empty function
    // restores the competition bracket.
    using SceneFactory = std::function<engine::Scene*()>;
    static void setCompetitionScene(SceneFactory factory);

    bool init() override;
    void onEnter() override;
};
