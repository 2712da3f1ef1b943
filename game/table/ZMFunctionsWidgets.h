#pragma once
// The small widget makers the controller's set-up shares. A missing image or frame gives an
// empty sprite instead of none, so that every seat widget exists and a missing asset only
// shows nothing.

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/types.h"

#include <string>

namespace ronda::widgets {

inline constexpr const char* kGameFont = "font/DKHobgoblin.otf";

engine::Sprite* spriteOrBlank(const std::string& file);
engine::Sprite* spriteOrBlank(engine::SpriteFrame* frame);
engine::Sprite* frameSpriteOrBlank(const std::string& frameName);
// A new sprite of `picture`'s texture, scaled to `width` points wide.
engine::Sprite* copyScaledToWidth(const engine::Sprite& picture, float width);
// An untextured rectangle of `size`, white until tinted.
engine::Sprite* blankRect(engine::Size size);
engine::Label* gameLabel(const std::string& text, float fontSize);

// Takes `node` out of wherever it is (stopping its actions) and adds it to the layer of the
// shared drawing tree with the tag; a missing tree or layer leaves it detached.
void moveToRootLayer(engine::Node* node, int layerTag, int z = 0);
// Takes `node` out of its parent, stopping its actions; a null node or one without a parent
// is left as it is.
void detach(engine::Node* node);

}  // namespace ronda::widgets
