#pragma once
// Readies a shared font to shape one run: its direction and script, which the shaper needs
// for joining and ordering and which stay set on the font until the next run.

#include "engine/text_layout.h"

#include <SDL2/SDL_ttf.h>

namespace engine {

inline void prepareFontForRun(TTF_Font* font, const TextRun& run) {
    TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, run.script);
}

}  // namespace engine
