#pragma once
// The renderer: draws a node tree through an SDL_Renderer (a window's, or a software one
// drawing into a surface).
//
// A frame is recorded first and drawn afterwards. Nodes' draw() calls add triangles, each
// with the drawing node's global z and the clip in force; at the end of the frame the
// commands are ordered by global z (stable, so tree order stays among equal z) and drawn,
// consecutive commands of one texture and one clip in a single SDL_RenderGeometry call.
// With SDL's software renderer an upright quad is drawn from a copy of its image region
// prepared at its pixel size (see prepared_copies.h), and quads wholly off the target are
// dropped.
// Positions are in the drawing node's space and reach pixels through its world transform
// and the viewport. Main thread only.

#include "engine/types.h"

#include <SDL2/SDL_render.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Node;
class PreparedCopies;
class Texture;

// How world points map to the target's pixels: the whole design height is shown, so one
// point is frame height / design height pixels; y grows upwards in points and downwards in
// pixels.
struct Viewport {
    int pixelWidth = 480;
    int pixelHeight = 320;
    float pixelsPerPoint = 1;
    // Where the points' origin lies in the frame: pixels from the left and from the bottom.
    Vec2 offset;

    // The director's frame size and layout.
    static Viewport fromDirector();
};

// One corner of a quad or triangle: a position in node space and a texture coordinate
// (0..1 across the texture; ignored when nothing is textured).
struct TexturedCorner {
    Vec2 position;
    Vec2 uv;
};

// Four corners in the order bottom-left, bottom-right, top-right, top-left.
using Quad = TexturedCorner[4];

struct ColoredVertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

class Renderer {
public:
    // Takes ownership of the SDL renderer; the textures' copies for it are dropped with it.
    explicit Renderer(SDL_Renderer* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdlRenderer() const { return sdl_; }
    void setViewport(const Viewport& viewport) { viewport_ = viewport; }
    const Viewport& getViewport() const { return viewport_; }

    // Clears the target to `background` and draws the tree under `root` (its world is the
    // identity). The clear is left out when the first thing drawn is an opaque copy over the
    // whole target (a carpet). Presenting or reading the pixels is the caller's.
    void renderFrame(Node& root, Color4B background = Color4B::BLACK);

    // --- for nodes' draw(): ---
    // A quad of `texture` (untextured when null) tinted by `color` (its alpha is the opacity).
    // `nearest` samples the nearest texel even where the texture is filtered, as triangles
    // are, for a quad drawn beside triangles of the same image.
    void drawQuad(float globalZ, const AffineTransform& world, const Quad& quad, Texture* texture,
                  Color4B color, bool nearest = false);
    // The rectangle filled with one colour.
    void drawSolidRect(float globalZ, const AffineTransform& world, const Rect& rect, Color4B color);
    // Indexed triangles with a colour per vertex.
    void drawTriangles(float globalZ, const AffineTransform& world, const ColoredVertex* vertices,
                       int vertexCount, const int* indices, int indexCount, Texture* texture);

    // Clips what is drawn until the matching popClip to the pixels covered by the axis-aligned
    // bounding box of `localRect` under `world`, intersected with the clip already in force.
    void pushClip(const AffineTransform& world, const Rect& localRect);
    void popClip();

    // What the last frame sent to SDL, to check batching and to measure.
    struct FrameStats {
        int geometryCalls = 0;
        int triangles = 0;
        int clears = 0;
    };
    const FrameStats& lastFrameStats() const { return stats_; }

private:
    struct Command {
        float globalZ;
        std::uint32_t sequence;  // recording order, the tie-break of equal global z
        SDL_Texture* texture;
        int clip;                // index into clips_, or -1
        std::uint32_t firstIndex, indexCount;
        bool coversTarget;       // an opaque copy over every pixel of the target, unclipped
        bool blended;
    };

    AffineTransform toPixels(const AffineTransform& world) const;
    // The SDL copy of `texture`, or false when it is given but cannot be drawn.
    bool resolve(Texture* texture, SDL_Texture*& out);
    int currentClip() const { return clipStack_.empty() ? -1 : clipStack_.back(); }
    bool clippedAway() const;
    void addCommand(float globalZ, SDL_Texture* texture, std::uint32_t firstIndex, bool coversTarget = false,
                    bool blended = true);
    // Replaces the upright quad just recorded at `base` (its top-left corner `from`) by the
    // pieces of its prepared copy; false (the quad left as it is) when there is none.
    bool drawPreparedCopy(float globalZ, Texture& texture, int base, int from, bool nearest);
    bool offTarget(const SDL_Vertex* vertices, int count) const;
    void flush(Color4B background);
    void submit(const Command& command, int& appliedClip);

    SDL_Renderer* sdl_;
    Viewport viewport_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Command> commands_;
    std::vector<int> batch_;        // indices of the batch being gathered
    std::vector<SDL_Rect> clips_;   // every clip of the frame, in pixels
    std::vector<int> clipStack_;
    bool needsSort_ = false;
    FrameStats stats_;
    std::unique_ptr<PreparedCopies> preparedCopies_;  // software renderer only
};

}  // namespace engine
