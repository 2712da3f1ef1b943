#include "engine/draw_node.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Room for `more` items at once, still doubling so that many shapes in one node stay linear.
template <typename List>
void makeRoom(List& list, std::size_t more) {
    if (list.capacity() - list.size() >= more) return;
    list.reserve(std::max(list.size() + more, 2 * list.capacity()));
}

constexpr int kMostKeptSegments = 96;  // the most drawSolidCircle picks for itself

void makeUnitCircle(int segments, std::vector<Vec2>& points) {
    points.resize(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
        points[static_cast<std::size_t>(i)] = {std::cos(angle), std::sin(angle)};
    }
}

// The cosine and sine of each step round a circle of `segments` steps. Dots are drawn by the
// hundred (ten to each seat's time-out strip at every table) with the few counts that their
// radii pick, so those are worked out once; the values are the same whichever way they come.
// Main thread only, like the nodes.
const std::vector<Vec2>& unitCircle(int segments, std::vector<Vec2>& unkept) {
    static std::array<std::vector<Vec2>, kMostKeptSegments + 1> kept;
    std::vector<Vec2>& points = segments <= kMostKeptSegments ? kept[static_cast<std::size_t>(segments)] : unkept;
    if (points.empty()) makeUnitCircle(segments, points);
    return points;
}

}  // namespace

DrawNode* DrawNode::create() { return createInitialized<DrawNode>(); }

void DrawNode::addVertex(Vec2 position, const Color4B& color) { vertices_.push_back({position, color, {}}); }

void DrawNode::drawSolidCircle(Vec2 centre, float radius, const Color4B& color, int segments) {
    if (!(radius > 0)) return;
    // About one segment per point of circumference, within bounds that keep small dots round
    // and large discs cheap.
    if (segments <= 0) segments = std::clamp(static_cast<int>(2 * 3.14159265f * radius), 16, kMostKeptSegments);
    const int first = static_cast<int>(vertices_.size());
    const std::size_t count = static_cast<std::size_t>(segments);
    // Grown once (a dot grew both lists a few times over), then written in place.
    makeRoom(vertices_, 1 + count);
    makeRoom(indices_, 3 * count);
    addVertex(centre, color);
    std::vector<Vec2> unkept;
    const std::vector<Vec2>& steps = unitCircle(segments, unkept);
    vertices_.resize(vertices_.size() + count);
    ColoredVertex* vertex = vertices_.data() + first + 1;
    for (const Vec2& step : steps) *vertex++ = {{centre.x + radius * step.x, centre.y + radius * step.y}, color, {}};
    indices_.resize(indices_.size() + 3 * count);
    int* index = indices_.data() + indices_.size() - 3 * count;
    for (int i = 0; i < segments; ++i) {
        *index++ = first;
        *index++ = first + 1 + i;
        *index++ = first + 1 + (i + 1) % segments;
    }
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, const Color4B& color) {
    const int first = static_cast<int>(vertices_.size());
    addVertex(origin, color);
    addVertex({destination.x, origin.y}, color);
    addVertex(destination, color);
    addVertex({origin.x, destination.y}, color);
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + i);
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, const Color4B& color) {
    if (!(radius > 0)) return;
    const Vec2 along = to - from;
    const float length = along.length();
    if (length > 0) {
        const Vec2 side = Vec2{-along.y, along.x} * (radius / length);
        const int first = static_cast<int>(vertices_.size());
        addVertex(from + side, color);
        addVertex(from - side, color);
        addVertex(to - side, color);
        addVertex(to + side, color);
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + i);
    }
    drawSolidCircle(from, radius, color);
    drawSolidCircle(to, radius, color);
}

void DrawNode::clear() {
    vertices_.clear();
    indices_.clear();
}

Rect DrawNode::getDrawnBounds() const {
    if (vertices_.empty()) return {};
    float minX = vertices_[0].position.x, maxX = minX, minY = vertices_[0].position.y, maxY = minY;
    for (const ColoredVertex& v : vertices_) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& world) {
    if (indices_.empty()) return;
    const std::uint8_t opacity = getDisplayedOpacity();
    const Color3B tint = getDisplayedColor();
    const ColoredVertex* shown = vertices_.data();
    if (opacity != 255 || tint != Color3B::WHITE) {
        faded_ = vertices_;
        for (ColoredVertex& v : faded_) {
            v.color.r = static_cast<std::uint8_t>(v.color.r * tint.r / 255);
            v.color.g = static_cast<std::uint8_t>(v.color.g * tint.g / 255);
            v.color.b = static_cast<std::uint8_t>(v.color.b * tint.b / 255);
            v.color.a = static_cast<std::uint8_t>(v.color.a * opacity / 255);
        }
        shown = faded_.data();
    }
    renderer.drawTriangles(getGlobalZOrder(), world, shown, static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()), nullptr);
}

}  // namespace engine
