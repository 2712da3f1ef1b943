#pragma once
// The push button of every menu and dialog: the engine's button with its place in the game
// list and the entry it stands for.

#include "engine/button.h"

#include <string>

class ZMHomeMenu;

class ZMButton : public engine::ui::Button {
public:
    // Touch swallowing is off, so that a drag begun on the button can reach a scroll view
    // holding it. An empty name means no image for that state. Null when it cannot be made.
    static ZMButton* create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                            engine::ui::TextureResType type = engine::ui::TextureResType::Local);
    // A bare button, given a title by its caller; touch is on and swallowed.
    static ZMButton* create();

    void initPosition(float x, float y) { setPosition(x, y); }

    int getOrder() const { return order_; }
    void setOrder(int order) { order_ = order; }
    // Not owned: the game list keeps its entries.
    ZMHomeMenu* getZMHomeMenu() const { return entry_; }
    void setZMHomeMenu(ZMHomeMenu* entry) { entry_ = entry; }

private:
    int order_ = 0;
    ZMHomeMenu* entry_ = nullptr;
};
