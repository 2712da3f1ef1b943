/*
 * Renders scenes through clipping nodes and measures where their colours land. Each test builds a
 * tree under the fixture's scene, draws it, then compares the bounding box of one colour's pixels
 * with the expected box. Node positions count up from the bottom of the 320-high screen while
 * pixel boxes count down from the top, so a shape's upper edge at y = 90 is expected at pixel row
 * 230.
 */
#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace render_test;

namespace {

class ClippingTest : public RenderTest {
protected:
    // A stencil rectangle of `size` from the stencil's origin.
    static DrawNode* stencil(Size size) {
        DrawNode* shape = DrawNode::create();
        shape->drawSolidRect({0, 0}, {size.width, size.height}, Color4B::WHITE);
        return shape;
    }
    // A red sprite covering the whole screen.
    static Sprite* wall() {
        Sprite* sprite = Sprite::create();
        sprite->setTextureRect({0, 0, 480, 320});
        sprite->setColor(Color3B::RED);
        sprite->setAnchorPoint({0, 0});
        return sprite;
    }
    Scene* scene = Scene::create();
};

TEST_F(ClippingTest, ChildrenShowOnlyInsideTheStencil) {
    struct Case {
        const char* name;
        Vec2 clipPosition;
        float clipRotation;
        Vec2 stencilPosition;
        PixelBox shown;
    };
    const Case cases[] = {
        {"placed", {100, 50}, 0, {0, 0}, filled(100, 230, 60, 40)},
        {"stencil moved inside the clip", {100, 50}, 0, {10, 5}, filled(110, 225, 60, 40)},
        // Turned clockwise about the clip's origin: 40 wide, 60 high, below the origin.
        {"rotated a quarter turn", {100, 100}, 90, {0, 0}, filled(100, 220, 40, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is shared by the cases, so the previous clip has to go or its red pixels would
        // widen this case's box.
        scene->removeAllChildren();
        DrawNode* shape = stencil({60, 40});
        shape->setPosition(c.stencilPosition);
        ClippingNode* clip = ClippingNode::create(shape);
        clip->setPosition(c.clipPosition);
        clip->setRotation(c.clipRotation);
        Sprite* child = wall();
        // Scaled by 3, the wall spans -200 to 1240 across and -200 to 760 up in the clip's space.
        // That reaches well past the stencil on each side, turned or not, so the edges measured
        // are the stencil's and not the child's.
        child->setPosition(-200, -200);
        child->setScale(3);
        clip->addChild(child);
        scene->addChild(clip);
        draw(*scene);
        EXPECT_EQ(inkOf({255, 0, 0}), c.shown);
    }
}

TEST_F(ClippingTest, NestedClipsShowTheirOverlapAndNothingEscapes) {
    ClippingNode* outer = ClippingNode::create(stencil({100, 100}));
    outer->setPosition(50, 50);
    ClippingNode* inner = ClippingNode::create(stencil({100, 100}));
    inner->setPosition(60, 70);  // in the outer clip's space: overlap (110..150, 120..150)
    Sprite* raised = wall();     // drawn last because of its global z, still clipped
    raised->setPosition(-300, -300);
    raised->setScale(3);
    raised->setGlobalZOrder(10);
    inner->addChild(raised);
    outer->addChild(inner);
    scene->addChild(outer);
    Sprite* outside = Sprite::create();  // a sibling after the clip: not clipped
    outside->setTextureRect({0, 0, 10, 10});
    outside->setAnchorPoint({0, 0});
    outside->setPosition(300, 10);
    scene->addChild(outside);
    draw(*scene);
    // The overlap is 40 wide and 30 high with its top at y = 150, hence row 320 - 150 = 170.
    EXPECT_EQ(inkOf({255, 0, 0}), filled(110, 170, 40, 30));
    EXPECT_EQ(inkOf({255, 255, 255}), filled(300, 300, 10, 10));
}

TEST_F(ClippingTest, WithoutAVisibleStencilNothingShows) {
    for (const bool hasStencil : {false, true}) {
        SCOPED_TRACE(hasStencil);
        scene->removeAllChildren();
        ClippingNode* clip = hasStencil ? ClippingNode::create(stencil({50, 50})) : ClippingNode::create();
        // The stencil is hidden, not the clip: a hidden stencil must count as an empty shape, not
        // as no clipping.
        if (hasStencil) clip->getStencil()->setVisible(false);
        clip->addChild(wall());
        scene->addChild(clip);
        draw(*scene);
        EXPECT_EQ(inkOfAnything(), PixelBox{});
    }
}

}  // namespace
