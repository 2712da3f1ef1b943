#pragma once
// The sprite of a card: an engine sprite with no behaviour of its own, so that card sprites
// are a type of their own. The pack builder initialises it from a texture: the whole back
// picture, or one cell of a suit sheet.

#include "engine/sprite.h"

class ZMCardSprite : public engine::Sprite {
public:
    // An empty, autoreleased sprite.
    static ZMCardSprite* create();
};
