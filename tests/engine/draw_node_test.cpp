/*
 * Checks the draw node at two levels: the pixels its shapes leave on screen, and the vertices and
 * indices it builds for circles. The pixel tests draw the fixture's scene and measure green ink,
 * allowing a small margin for round edges, while the circle test reads the geometry directly and
 * compares it exactly. Expected boxes count rows from the top of a 320-high screen, node positions
 * from the bottom.
 */
#include "engine/draw_node.h"
#include "engine/scene.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace engine;
using namespace render_test;

namespace {

constexpr Color4B kGreen{0, 255, 0, 255};

class DrawNodeTest : public RenderTest {
protected:
    Scene* scene = Scene::create();
};

// The width and height get twice the tolerance because two opposite edges may each be off by it in
// opposite directions.
void expectBoxNear(const PixelBox& ink, const PixelBox& expected, int tolerance) {
    EXPECT_NEAR(ink.x, expected.x, tolerance) << ink;
    EXPECT_NEAR(ink.y, expected.y, tolerance) << ink;
    EXPECT_NEAR(ink.w, expected.w, 2 * tolerance) << ink;
    EXPECT_NEAR(ink.h, expected.h, 2 * tolerance) << ink;
}

TEST_F(DrawNodeTest, DrawsShapesWhereTheyAreGiven) {
    struct Case {
        const char* name;
        std::function<void(DrawNode&)> shape;
        Rect bounds;           // in node space
        PixelBox ink;          // with the node at (100, 100)
        int tolerance;         // round edges land within a pixel
        double filledShare;    // of the box: pi / 4 for a disc
    };
    const Case cases[] = {
        {"rectangle", [](DrawNode& d) { d.drawSolidRect({10, 10}, {50, 30}, kGreen); }, {10, 10, 40, 20},
         filled(110, 190, 40, 20), 0, 1.0},
        {"rectangle from its top-right", [](DrawNode& d) { d.drawSolidRect({50, 30}, {10, 10}, kGreen); },
         {10, 10, 40, 20}, filled(110, 190, 40, 20), 0, 1.0},
        {"dot at the origin", [](DrawNode& d) { d.drawDot({0, 0}, 10, kGreen); }, {-10, -10, 20, 20},
         {90, 210, 20, 20}, 1, 3.14159 / 4},
        {"segment with round ends", [](DrawNode& d) { d.drawSegment({0, 0}, {100, 0}, 3, kGreen); },
         {-3, -3, 106, 6}, {97, 217, 106, 6}, 1, 0.95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        DrawNode* node = DrawNode::create();
        node->setPosition(100, 100);
        c.shape(*node);
        // The bounds are read before the node joins the scene and stay in its own space: its
        // position of (100, 100) shows in the ink but not here.
        const Rect bounds = node->getDrawnBounds();
        EXPECT_NEAR(bounds.minX(), c.bounds.minX(), 0.05);
        EXPECT_NEAR(bounds.minY(), c.bounds.minY(), 0.05);
        EXPECT_NEAR(bounds.maxX(), c.bounds.maxX(), 0.05);
        EXPECT_NEAR(bounds.maxY(), c.bounds.maxY(), 0.05);
        scene->addChild(node);
        draw(*scene);
        const PixelBox ink = inkOf({0, 255, 0}, 40);
        expectBoxNear(ink, c.ink, c.tolerance);
        // The box alone cannot tell a disc from a square. A dot's 20 x 20 box should hold about
        // 314 of 400 pixels, give or take 24, where a square would fill it.
        EXPECT_NEAR(ink.count, c.filledShare * ink.w * ink.h, 0.06 * ink.w * ink.h);
    }
}

TEST_F(DrawNodeTest, DotScalesAboutTheNodesOrigin) {
    DrawNode* dot = DrawNode::create();
    dot->drawDot({0, 0}, 2.5f, kGreen);
    dot->setPosition(200, 100);
    dot->setScale(4);
    scene->addChild(dot);
    draw(*scene);
    // A radius of 2.5 scaled by 4 is 10 pixels about (200, 100), so the columns start at 190 and
    // the rows at 320 - 110 = 210.
    expectBoxNear(inkOf({0, 255, 0}, 40), {190, 210, 20, 20}, 1);
}

TEST_F(DrawNodeTest, OpacityFadesTheShapesAndClearRemovesThem) {
    DrawNode* node = DrawNode::create();
    node->drawSolidRect({0, 0}, {10, 10}, {0, 255, 0, 200});
    node->setOpacity(128);
    scene->addChild(node);
    draw(*scene);
    // The shape's own alpha and the node's opacity multiply: 200 * 128 / 255 is about 100 of green
    // over black.
    EXPECT_TRUE(near(at(5, 315), {0, 100, 0})) << at(5, 315);
    node->clear();
    EXPECT_EQ(node->getDrawnBounds(), Rect());
    draw(*scene);
    EXPECT_EQ(inkOfAnything(), PixelBox{});
}

// Circle points come from steps worked out once for each count; every circle, the first of
// its count or not, lands exactly where its own cosines and sines put it.
TEST_F(DrawNodeTest, CirclePointsAreExactlyTheCentrePlusTheRadiusTurnedByEachStep) {
    struct Circle {
        Vec2 centre;
        float radius;
        int segments;  // 0: picked from the radius
    };
    const Circle circles[] = {{{0, 0}, 1, 0},      {{12.5f, -3}, 2.5f, 0}, {{-7, 40}, 30, 0},   {{3, 3}, 2.5f, 0},
                              {{100, 100}, 500, 0}, {{1, 2}, 4, 3},        {{-1, -2}, 4, 3},    {{5, 5}, 8, 96},
                              {{5, 5}, 8, 97},     {{0.1f, 0.2f}, 9, 250}, {{0.1f, 0.2f}, 9, 250}};
    // The circles go into one node on purpose. Each is appended after the others, and counts such
    // as 16, 96, 3 and 250 come up more than once, so both the first use of a count and its reuse
    // are checked.
    DrawNode* node = DrawNode::create();
    std::size_t first = 0, firstIndex = 0;
    for (const Circle& c : circles) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", segments " << c.segments);
        node->drawSolidCircle(c.centre, c.radius, kGreen, c.segments);
        // A count picked from the radius is the circumference cut to a whole number and held to
        // 16..96: radius 2.5 gives 15, raised to 16, and radius 30 gives 188, lowered to 96. A
        // count given by the caller is not held to that range, as 3, 97 and 250 show.
        const int segments =
            c.segments > 0 ? c.segments : std::clamp(static_cast<int>(2 * 3.14159265f * c.radius), 16, 96);
        const auto& vertices = node->getVertices();
        ASSERT_EQ(vertices.size(), first + 1 + static_cast<std::size_t>(segments));
        EXPECT_EQ(vertices[first].position.x, c.centre.x);
        EXPECT_EQ(vertices[first].position.y, c.centre.y);
        for (int i = 0; i < segments; ++i) {
            // The comparison below is exact, so the order of these float operations matters: an
            // equal formula arranged differently may round to another last bit.
            const float angle = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
            const Vec2 at = vertices[first + 1 + static_cast<std::size_t>(i)].position;
            ASSERT_EQ(at.x, c.centre.x + c.radius * std::cos(angle)) << "point " << i;
            ASSERT_EQ(at.y, c.centre.y + c.radius * std::sin(angle)) << "point " << i;
        }
        // A fan of triangles from the centre round the rim and back to its first point.
        const auto& indices = node->getIndices();
        const int centre = static_cast<int>(first);
        ASSERT_EQ(indices.size(), firstIndex + 3 * static_cast<std::size_t>(segments));
        for (int i = 0; i < segments; ++i) {
            const std::size_t at = firstIndex + 3 * static_cast<std::size_t>(i);
            ASSERT_EQ(indices[at], centre);
            ASSERT_EQ(indices[at + 1], centre + 1 + i);
            // The remainder closes the fan: with 3 segments the last triangle joins point 3 to
            // point 1, not to a vertex past the rim.
            ASSERT_EQ(indices[at + 2], centre + 1 + (i + 1) % segments);
        }
        // Indices count from the start of the node's vertices, not of the circle, so the next
        // circle's expected values start from these totals.
        first = vertices.size();
        firstIndex = indices.size();
    }
}

}  // namespace
