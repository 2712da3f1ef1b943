/*
 * Creates the SDL renderer for a window, steering away from OpenGL that is itself computed on the
 * processor, where SDL's own software renderer is used instead. In the automatic case it makes an
 * accelerated renderer, asks OpenGL for its name and replaces the renderer if that name is a
 * software rasteriser's. The name is kept in a memo file, so that a later start can go straight to
 * software without the trial.
 */
#include "engine/renderer_choice.h"

#include "engine/log.h"

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_video.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace engine {
namespace {

std::string lowercase(std::string_view text) {
    std::string lower(text);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// The GL_RENDERER of the renderer's current context, or empty when it does not draw with OpenGL.
std::string openGlRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // rfind from position 0 tests the prefix, so both "opengl" and "opengles2" pass.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0) return {};
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    // Looked up at run time through SDL, so this code needs no direct link to an OpenGL library.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

int softwareDriverIndex() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "software") return i;
    }
    return -1;
}

SDL_Renderer* createSoftware(SDL_Window* window) {
    // The window's pixels go straight to the display, not through an OpenGL texture (an
    // environment variable of the same name still decides).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int index = softwareDriverIndex();
    // SDL reads an index of -1 as "pick any driver", so a missing software driver must end here
    // and not be passed on.
    return index < 0 ? nullptr : SDL_CreateRenderer(window, index, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* createAccelerated(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The second try drops the demands for acceleration and vertical sync and takes whatever
    // driver SDL offers.
    return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
}

// A missing or unreadable file gives an empty string, which isSoftwareRasteriser does not match.
std::string readMemo(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

void writeMemo(const std::string& path, const std::string& glRenderer) {
    // An unchanged name leaves the file untouched.
    if (readMemo(path) == glRenderer) return;
    std::ofstream out(path, std::ios::trunc);
    out << glRenderer << '\n';
    if (!out) log::warn("renderer: cannot write {}", path);
}

const char* nameOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "unknown";
}

}  // namespace

// Names must match exactly, in lower case; anything else gives no value and is left to the caller.
std::optional<RendererChoice> parseRendererChoice(std::string_view name) {
    if (name == "software") return RendererChoice::Software;
    if (name == "accelerated") return RendererChoice::Accelerated;
    return std::nullopt;
}

bool isSoftwareRasteriser(std::string_view glRenderer) {
    const std::string lower = lowercase(glRenderer);
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(rasteriser) != std::string::npos) return true;
    return false;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window, RendererChoice choice, const std::string& memo) {
    if (choice == RendererChoice::Software) {
        SDL_Renderer* renderer = createSoftware(window);
        if (renderer) log::info("renderer: software, as asked");
        // An explicit choice has no fallback: null goes back to the caller when software drawing
        // cannot be set up.
        return renderer;
    }
    if (choice == RendererChoice::Automatic && !memo.empty()) {
        const std::string remembered = readMemo(memo);
        if (isSoftwareRasteriser(remembered)) {
            // If this fails, control falls through to the accelerated attempt below.
            if (SDL_Renderer* renderer = createSoftware(window)) {
                log::info("renderer: software, because the only OpenGL here is {}, a software rasteriser "
                          "(as found before, in {})",
                          remembered, memo);
                return renderer;
            }
        }
    }
    SDL_Renderer* renderer = createAccelerated(window);
    if (!renderer) return nullptr;
    if (choice == RendererChoice::Accelerated) {
        log::info("renderer: {}, as asked", nameOf(renderer));
        // Returns before the memo is written, so a forced choice leaves what was remembered alone.
        return renderer;
    }
    const std::string gl = openGlRenderer(renderer);
    // An empty name means the driver is not OpenGL or gave no name; an earlier memo is then kept.
    if (!memo.empty() && !gl.empty()) writeMemo(memo, gl);
    if (!isSoftwareRasteriser(gl)) {
        log::info("renderer: {}{}", nameOf(renderer), gl.empty() ? "" : " on " + gl);
        return renderer;
    }
    // SDL allows a window one renderer at a time, so the old one goes first. `gl` is a copy of the
    // name and outlives it.
    SDL_DestroyRenderer(renderer);
    renderer = createSoftware(window);
    if (renderer) {
        log::info("renderer: software, because the only OpenGL here is {}, a software rasteriser", gl);
    } else {
        log::warn("renderer: no software renderer ({}); drawing through {}", SDL_GetError(), gl);
        // The first accelerated renderer is gone, so another has to be made; the result may be
        // null.
        renderer = createAccelerated(window);
    }
    return renderer;
}

}  // namespace engine
