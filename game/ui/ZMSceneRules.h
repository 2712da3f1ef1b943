#pragma once
// The rules screen: the rules text in the player's language, in the game's font on its wooden
// panel over the carpet, scrolled vertically by a drag or the mouse wheel under a back button.
// The menu pushes it; the back button pops it, and the Back key replaces it with a new menu.

#include "engine/event.h"
#include "engine/keyboard.h"
#include "engine/layer.h"
#include "engine/widget.h"

namespace engine {
class Scene;
}  // namespace engine

class ZMSceneRules : public engine::Layer {
public:
    static constexpr int kLayerTag = 2022;
    static constexpr int kBackButtonTag = 1001;
    static constexpr int kScrollViewTag = 1002;
    // How far one notch of the mouse wheel scrolls, in points.
    static constexpr float kWheelStep = 30;

    // A new scene holding the rules layer at z 0, tag 2022.
    static engine::Scene* createScene();

    bool init() override;
    // Builds the back button and the scrolling page.
    void gamerules();
    void touchBackEvent(engine::Ref* sender, engine::ui::TouchEventType type);
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);
    // Scrolls the text by `notches` of the wheel, positive towards its beginning.
    void onMouseScroll(float notches);
};
