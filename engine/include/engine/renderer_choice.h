#pragma once
// Which SDL renderer a window draws with. Where the only OpenGL is a software rasteriser
// (Mesa's llvmpipe, softpipe or swrast, on a machine without a GPU), SDL's OpenGL renderer
// costs many times SDL's own software renderer for the same picture, so the automatic choice
// takes the software one there, and the accelerated one everywhere else.

#include <SDL2/SDL_render.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RendererChoice { Automatic, Software, Accelerated };

// "software" or "accelerated"; nothing for anything else.
std::optional<RendererChoice> parseRendererChoice(std::string_view name);

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser.
bool isSoftwareRasteriser(std::string_view glRenderer);

// The window's renderer as chosen, or null (SDL_GetError says why). Logs which renderer it
// took and why. The automatic choice finds the OpenGL renderer by opening SDL's OpenGL
// renderer, which loads the whole OpenGL driver (tens of milliseconds and tens of megabytes
// with llvmpipe); with a `memo` file it writes down what it found, and a later start that
// reads a software rasteriser there takes the software renderer without looking again
// (removing the file makes it look again).
SDL_Renderer* createWindowRenderer(SDL_Window* window, RendererChoice choice, const std::string& memo = {});

}  // namespace engine
