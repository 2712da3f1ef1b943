#pragma once
// The frame every menu dialog is built in: the menu's popup panel over a grey overlay, sliding
// in from below the screen. While it shows, the game list takes no touches.
//
//     engine::Sprite* panel = ZMMenuDialogFrame::open(menu, 200);
//     ... add the contents to the panel ...
//     ZMMenuDialogFrame::slideIn(menu);

#include "engine/sprite.h"

#include <functional>
#include <string>

class ZMButton;
class ZMSceneMenu;

class ZMMenuDialogFrame {
public:
    static constexpr int kClaimPanelTag = 100;
    static constexpr int kOfferPanelTag = 200;

    // Stops the list, lays the overlay, parks and empties the panel and gives it `panelTag`.
    static engine::Sprite* open(ZMSceneMenu& menu, int panelTag);
    // Shows the panel and moves it up to the centre, overshooting by 50 points first.
    static void slideIn(ZMSceneMenu& menu);
    // Gives the list back its touches, hides and parks the panel and lifts the overlay.
    static void close(ZMSceneMenu& menu);

    // The grey overlay under a dialog, in the menu's dialog layer (in place of any earlier one),
    // and its removal.
    static engine::Sprite* addOverlay(engine::Node& dialogLayer);
    static void removeOverlay(engine::Node& dialogLayer);

    // A white message centred in the panel.
    static void addMessage(ZMSceneMenu& menu, const std::string& text);
    // A dialog button: the "img/button-dialog.png" sprite with a caption centred on it,
    // stretched to the caption. `action` runs on a touch released on it while the panel shows.
    static engine::Sprite* addButton(ZMSceneMenu& menu, const std::string& caption, int tag, engine::Vec2 position,
                                     engine::Vec2 anchor, std::function<void()> action);
    // The close cross in the panel's top-right corner; `action` runs on a released touch.
    static ZMButton* addCloseCross(ZMSceneMenu& menu, int tag, std::function<void()> action);
};
