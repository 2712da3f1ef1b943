#pragma once
// The first scene: a waiting box over the screen while the first-run preparation copies the
// assets (at its first frame, once the box is shown); then, once, it measures the card sheet, lays out the table and the hands, builds
// the shared drawing tree's background, loads the main sprite sheet, sets up the match
// controller and replaces itself by the main menu. Main thread only.

#include "engine/layer.h"

namespace engine {
class Scene;
}

class ZMWaitScene : public engine::Layer {
public:
    static constexpr int kLayerTag = 2022;

    // A new scene holding the wait layer under tag 2022.
    static engine::Scene* createScene();
    static ZMWaitScene* create();

    // The table carpet of the "ncarpet" setting: 1 (and anything outside 1-3) is one image
    // stretched over the screen, 2 and 3 a texture repeated over it.
    struct Carpet {
        const char* file;
        bool repeated;
    };
    static Carpet carpetFor(int ncarpet);

    bool init() override;
    void update(float dt) override;

private:
    void showWaitingBox();
    // Everything after the preparation, in order; ends by opening the menu.
    void setUpGame();
    void preloadImages();
    void measureCards();
    void measureAvatar();
    void placeCarpet();

    bool setUp_ = false;
};
