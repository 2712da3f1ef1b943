#pragma once
// The table for a match against one, two or three computer players. The scene holds no rules
// of its own: it takes the shared drawing tree into its layer, has the controller seat the
// players and build the pack, takes the entry fee, picks the dealer, shuffles, lays the four
// opening cards and starts the deal; every frame it advances the table effects. The Back
// key opens the leave confirmation. Main thread only.

#include "engine/keyboard.h"
#include "engine/layer.h"

namespace engine {
class Event;
class Scene;
}  // namespace engine

class RondaCPUScene : public engine::Layer {
public:
    static constexpr int kLayerTag = 2022;

    // A new scene holding a new table layer at z 0, tag 2022; it becomes ZMShared's
    // currentScene. The match starts as the layer is set up.
    static engine::Scene* createScene();

    RondaCPUScene() = default;
    bool init() override;

    // Starts the match: fee, dealer, shuffle, opening cards, and the deal 0.5 s later.
    void newGame();
    // The seats of a competition match: one opponent per remaining seat, each the
    // competition's current opponent with its picture.
    void initPlayersCompete();

    void update(float dt) override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentWorld) override;
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);

protected:
    ~RondaCPUScene() override;

private:
    // Whether the last frame showed the save notice, which the next one may have to hide.
    bool saveNoticeMayShow_ = false;
};
