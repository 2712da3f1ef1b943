/*
 * Draws small trees of sprites and layers offscreen and compares the pixels with boxes worked out
 * by hand. A test fills a scene, calls draw(), then reads the frame through inkOf() or at(), which
 * see only the last frame drawn. Nodes are placed in points counted up from the bottom but pixel
 * rows count down from the top, so a box's first row comes from its top edge.
 */
#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace render_test;

namespace {

class RendererTest : public RenderTest {
protected:
    // Adds an untextured sprite: a solid rectangle whose size comes from the texture rect alone.
    Sprite* box(Size size, Color3B colour, Node* parent) {
        Sprite* sprite = Sprite::create();
        sprite->setTextureRect({0, 0, size.width, size.height});
        sprite->setColor(colour);
        parent->addChild(sprite);
        return sprite;
    }
    // Base classes are constructed before members, so the harness is already up when this scene is
    // created.
    Scene* scene = Scene::create();
};

// 480 x 320 frame, one point per pixel: pixel rows count down from the top (row = 320 - y).
TEST_F(RendererTest, PlacesAnchorsRotatesAndScales) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float rotation, scaleX, scaleY;
        PixelBox expected;
    };
    // The box is 20 x 10 at (100, 50). With a centre anchor it spans x 90..110 and y 45..55, so
    // its first row is 320 - 55 = 265. Turned by 90 it reaches up to y 60, row 260.
    const Case cases[] = {
        {"centre anchor", {0.5f, 0.5f}, 0, 1, 1, filled(90, 265, 20, 10)},
        {"bottom-left anchor", {0, 0}, 0, 1, 1, filled(100, 260, 20, 10)},
        {"top-right anchor", {1, 1}, 0, 1, 1, filled(80, 270, 20, 10)},
        {"rotated 90 about the centre", {0.5f, 0.5f}, 90, 1, 1, filled(95, 260, 10, 20)},
        {"rotated and scaled 2", {0.5f, 0.5f}, 90, 2, 2, filled(90, 250, 20, 40)},
        // Clockwise about the bottom-left corner: the box hangs below the position.
        {"rotated 90 about a corner", {0, 0}, 90, 1, 1, filled(100, 270, 10, 20)},
        {"stretched", {0, 0}, 0, 3, 0.5f, filled(100, 265, 60, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case, so boxes of earlier cases are not drawn again.
        Scene* root = Scene::create();
        Sprite* sprite = box({20, 10}, Color3B::RED, root);
        sprite->setPosition(100, 50);
        sprite->setAnchorPoint(c.anchor);
        sprite->setRotation(c.rotation);
        sprite->setScale(c.scaleX, c.scaleY);
        draw(*root);
        EXPECT_EQ(inkOf({255, 0, 0}), c.expected);
    }
}

// A clockwise quarter turn takes the parent's point (x, y) to (200 + y, 100 - x). The child's top
// edge is then at y 90, row 320 - 90 = 230.
TEST_F(RendererTest, ChildrenFollowTheirParentsTransform) {
    Node* parent = Node::create();
    parent->setPosition(200, 100);
    parent->setRotation(90);
    scene->addChild(parent);
    Sprite* child = box({20, 10}, Color3B::GREEN, parent);
    child->setAnchorPoint({0, 0});
    child->setPosition(10, 0);
    draw(*scene);
    // (10..30, 0..10) turned clockwise: x 200..210, y 70..90.
    EXPECT_EQ(inkOf({0, 255, 0}), filled(200, 230, 10, 20));
}

TEST_F(RendererTest, OpacityBlendsOverWhatIsBelow) {
    Sprite* below = box({40, 40}, Color3B::BLUE, scene);
    below->setAnchorPoint({0, 0});
    Sprite* above = box({20, 40}, Color3B::RED, scene);
    above->setAnchorPoint({0, 0});
    // Red keeps 128 parts of 255 and the blue below shows through with the other 127.
    above->setOpacity(128);
    draw(*scene);
    EXPECT_TRUE(near(at(10, 300), {128, 0, 127})) << at(10, 300);  // over blue
    EXPECT_TRUE(near(at(30, 300), {0, 0, 255})) << at(30, 300);    // blue alone
}

// The child sits at x 300 - 200 = 100, so each box is sampled over plain black. With cascading,
// white times blue is blue and opacity 100 dims it to (0, 0, 100); without it the child stays
// opaque white.
TEST_F(RendererTest, ColourAndOpacityStayOnTheirNodeUnlessCascading) {
    struct Case {
        bool cascade;
        Rgba child;
    };
    for (const Case& c : {Case{false, {255, 255, 255}}, Case{true, {0, 0, 100}}}) {
        SCOPED_TRACE(c.cascade);
        Scene* root = Scene::create();
        Sprite* parent = box({100, 100}, Color3B::BLUE, root);
        parent->setAnchorPoint({0, 0});
        parent->setPosition(300, 100);  // away from the child
        parent->setOpacity(100);
        parent->setCascadeOpacityEnabled(c.cascade);
        parent->setCascadeColorEnabled(c.cascade);
        Sprite* child = box({10, 10}, Color3B::WHITE, parent);
        child->setAnchorPoint({0, 0});
        child->setPosition(-200, 0);
        draw(*root);
        EXPECT_TRUE(near(at(105, 215), c.child)) << at(105, 215);
        EXPECT_TRUE(near(at(305, 215), {0, 0, 100})) << at(305, 215);
    }
}

// Both boxes cover the same spot, so the sampled colour tells which was drawn last. The sprites'
// own global Z decides across branches, and tree order settles only ties.
TEST_F(RendererTest, GlobalZOverridesTreeOrderAndKeepsItAmongEquals) {
    struct Case {
        const char* name;
        float firstZ, secondZ;
        Rgba top;
    };
    const Case cases[] = {
        {"equal: later in the tree on top", 0, 0, {0, 255, 0}},
        {"first raised", 200, 0, {255, 0, 0}},
        {"second lowered", 0, -1, {255, 0, 0}},
        {"both raised equally", 5, 5, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* root = Scene::create();
        Node* branch = Node::create();  // the first one deeper in the tree
        root->addChild(branch);
        Sprite* first = box({20, 20}, Color3B::RED, branch);
        first->setPosition(50, 50);
        first->setGlobalZOrder(c.firstZ);
        Sprite* second = box({20, 20}, Color3B::GREEN, root);
        second->setPosition(50, 50);
        second->setGlobalZOrder(c.secondZ);
        draw(*root);
        EXPECT_EQ(at(50, 270), c.top);
    }
}

TEST_F(RendererTest, BatchesConsecutiveDrawingOfOneTexture) {
    Texture* texture = makeTexture(2, 2, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}});
    auto add = [&](Texture* tex, float globalZ = 0) {
        Sprite* sprite = tex ? Sprite::createWithTexture(tex) : Sprite::create();
        sprite->setTextureRect({0, 0, 2, 2});
        sprite->setGlobalZOrder(globalZ);
        scene->addChild(sprite);
    };
    for (int i = 0; i < 5; ++i) add(texture);
    add(nullptr);
    add(nullptr);
    for (int i = 0; i < 5; ++i) add(texture);
    draw(*scene);
    // Runs of 5, 2 and 5 sprites make three calls; 12 sprites of two triangles each make 24.
    EXPECT_EQ(target->renderer().lastFrameStats().geometryCalls, 3);
    EXPECT_EQ(target->renderer().lastFrameStats().triangles, 24);

    add(nullptr, 1);  // drawn last, after the second run of textured sprites
    draw(*scene);
    EXPECT_EQ(target->renderer().lastFrameStats().geometryCalls, 4);
}

TEST_F(RendererTest, InvisibleNodesHideTheirWholeSubtree) {
    Sprite* parent = box({10, 10}, Color3B::RED, scene);
    box({10, 10}, Color3B::GREEN, parent)->setPosition(100, 100);
    parent->setVisible(false);
    draw(*scene);
    EXPECT_EQ(inkOfAnything(), PixelBox{});
}

TEST_F(RendererTest, ColourLayersFillTheirRectangle) {
    scene->addChild(LayerColor::create({55, 55, 55, 255}));  // the whole visible area
    LayerColor* box = LayerColor::create({233, 0, 0, 128}, 40, 20);
    box->setPosition(10, 10);
    scene->addChild(box);
    draw(*scene);
    // The grey still reaches every edge, so its box is the whole frame, less the 800 pixels under
    // the red layer.
    EXPECT_EQ(inkOf({55, 55, 55}), PixelBox({0, 0, 480, 320, 480 * 320 - 40 * 20}));
    // Red is 233 * 128 / 255 + 55 * 127 / 255, about 144.
    EXPECT_EQ(inkOf({144, 27, 27}), filled(10, 290, 40, 20));  // half over the grey
}

class LargeFrameTest : public RenderTest {
protected:
    LargeFrameTest() : RenderTest({1024, 768}) {}
};

// 480 x 320 design on a 1024 x 768 frame: the whole height shown, 2.4 pixels per point.
TEST_F(LargeFrameTest, MapsDesignPointsToFramePixels) {
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect({0, 0, 20, 10});
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 50);
    scene->addChild(sprite);
    Sprite* corner = Sprite::create();  // the top-right corner of the visible area
    corner->setTextureRect({0, 0, 10, 10});
    corner->setAnchorPoint({1, 1});
    corner->setColor(Color3B::RED);
    // At 2.4 pixels per point the visible width is 1024 / 2.4, about 426.7 points and not the
    // design's 480.
    const Size visible = Director::getInstance()->getVisibleSize();
    corner->setPosition(visible.width, visible.height);
    scene->addChild(corner);
    draw(*scene);
    // The top edge at y 60 is 144 pixels up: row 768 - 144 = 624.
    EXPECT_EQ(inkOf({255, 255, 255}), filled(240, 624, 48, 24));
    EXPECT_EQ(inkOf({255, 0, 0}), filled(1000, 0, 24, 24));
}

}  // namespace
