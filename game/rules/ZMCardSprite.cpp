/*
 * Makes card sprites through the engine's helper that creates and initializes an object.
 */
#include "rules/ZMCardSprite.h"

ZMCardSprite* ZMCardSprite::create() { return engine::createInitialized<ZMCardSprite>(); }
