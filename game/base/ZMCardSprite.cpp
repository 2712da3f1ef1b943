/*
 * Leaves creation to the engine's helper, adding only the type.
 */
#include "base/ZMCardSprite.h"

ZMCardSprite* ZMCardSprite::create() { return engine::createInitialized<ZMCardSprite>(); }
