#pragma once
// A node that draws filled shapes given in its own space: dots and circles, rectangles and
// thick segments with round ends. The shapes are kept as triangles until clear(). The
// node's opacity (and colour) fade (and tint) them; they never pass to the children.

#include "engine/node.h"
#include "engine/renderer.h"

#include <vector>

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // `segments` 0 picks enough for the radius to look round.
    void drawSolidCircle(Vec2 centre, float radius, const Color4B& color, int segments = 0);
    void drawDot(Vec2 centre, float radius, const Color4B& color) { drawSolidCircle(centre, radius, color); }
    // The rectangle with opposite corners `origin` and `destination`.
    void drawSolidRect(Vec2 origin, Vec2 destination, const Color4B& color);
    // A line `radius` thick on each side of from -> to, with round ends.
    void drawSegment(Vec2 from, Vec2 to, float radius, const Color4B& color);
    void clear();

    // The smallest rectangle holding every shape, in node space; empty when there is none.
    Rect getDrawnBounds() const;
    // The shapes' triangles: three indices into the vertices each.
    const std::vector<ColoredVertex>& getVertices() const { return vertices_; }
    const std::vector<int>& getIndices() const { return indices_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    void addVertex(Vec2 position, const Color4B& color);

    std::vector<ColoredVertex> vertices_;
    std::vector<int> indices_;
    std::vector<ColoredVertex> faded_;  // reused when opacity or colour changes the vertices
};

}  // namespace engine
