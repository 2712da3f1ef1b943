/*
 * Checks that a progress timer shows its sprite as a clockwise sweep from 12 o'clock, and that
 * ProgressFromTo changes the percentage over time. The drawing tests place a timer at the middle
 * of the frame, draw the scene and read single pixels on a circle around that point. The tests
 * with actions first hand the scene to the director, since actions move only as the harness
 * advances time on a running scene. Percentages are read back through the timer or through the
 * PercentageDisplay interface that it shares with other nodes.
 */
#include "engine/actions_progress.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "render_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace render_test;

namespace {

constexpr Rgba kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

class ProgressTimerTest : public RenderTest {
protected:
    // A ring of 100 x 100 points centred at (240, 160).
    ProgressTimer* ring(Sprite* sprite) {
        ProgressTimer* timer = ProgressTimer::create(sprite);
        timer->setPosition(240, 160);
        scene->addChild(timer);
        return timer;
    }
    // Has a size but no texture, so it shows as a plain white square that takes on the timer's
    // colour.
    static Sprite* square() {
        Sprite* sprite = Sprite::create();
        sprite->setTextureRect({0, 0, 100, 100});
        return sprite;
    }
    // The colour 40 points from the centre at `degrees` clockwise from 12 o'clock.
    Rgba around(float degrees) const {
        // Sine goes to x and cosine to y because the angle starts at the top; y is subtracted
        // because pixel rows run down. 90 degrees gives (280, 160). A radius of 40 stays inside
        // the square, whose sides are 50 from the centre.
        const float a = degrees * 3.14159265f / 180;
        return at(240 + static_cast<int>(std::lround(40 * std::sin(a))), 160 - static_cast<int>(std::lround(40 * std::cos(a))));
    }
    // Made anew for each test. Tests without actions draw it directly and never run it.
    Scene* scene = Scene::create();
};

TEST_F(ProgressTimerTest, SweepsClockwiseFromTwelve) {
    struct Case {
        float percentage;
        // Angles just before and after the edge of the sweep, which is at 3.6 degrees per percent:
        // 10 percent ends at 36, between 30 and 42, and 99 percent at 356.4.
        float lastCovered, firstBare;  // degrees
    };
    const Case cases[] = {{10, 30, 42}, {25, 84, 96}, {50, 174, 186}, {62.5f, 219, 231}, {99, 350, 358}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentage);
        scene->removeAllChildren();
        ProgressTimer* timer = ring(square());
        timer->setColor(Color3B::GREEN);
        timer->setPercentage(c.percentage);
        draw(*scene);
        EXPECT_EQ(around(3), kGreen);
        EXPECT_EQ(around(c.lastCovered), kGreen);
        EXPECT_EQ(around(c.firstBare), kBlack);
        // This is 357 degrees, still bare at 99 percent, so the sweep must neither start early nor
        // close too soon.
        EXPECT_EQ(around(-3), kBlack);
    }
}

TEST_F(ProgressTimerTest, EmptyAndFullAndOutOfRange) {
    ProgressTimer* timer = ring(square());
    struct Case {
        float set, kept;
        int inked;
    };
    // Values outside 0 to 100 are kept as the nearest limit: -5 becomes 0 and 250 becomes 100.
    for (const Case& c : {Case{0, 0, 0}, Case{-5, 0, 0}, Case{100, 100, 100 * 100}, Case{250, 100, 100 * 100}}) {
        SCOPED_TRACE(c.set);
        timer->setPercentage(c.set);
        EXPECT_EQ(timer->getPercentage(), c.kept);
        draw(*scene);
        EXPECT_NEAR(inkOf(kWhite).count, c.inked, 150);  // the fan's diagonals may round a pixel
    }
}

TEST_F(ProgressTimerTest, ShowsTheSpritesImageInPlace) {
    // Quadrants red green / blue white; a quarter turn shows only the top-right one.
    Texture* texture = makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setScale(7);  // not used by the timer
    ProgressTimer* timer = ring(sprite);
    // Scales the image of 2 x 2 up to 100 x 100, so the circle that around() reads crosses all
    // four quadrants.
    timer->setScale(50);
    timer->setPercentage(100);
    draw(*scene);
    EXPECT_EQ(around(315), kRed);
    EXPECT_EQ(around(45), kGreen);
    EXPECT_EQ(around(225), kBlue);
    EXPECT_EQ(around(135), kWhite);
    timer->setPercentage(25);
    draw(*scene);
    EXPECT_EQ(around(45), kGreen);
    EXPECT_EQ(around(135), kBlack);
}

TEST_F(ProgressTimerTest, ProgressActionDrivesThePercentage) {
    Director::getInstance()->runWithScene(scene);
    ProgressTimer* timer = ring(square());
    timer->runAction(ProgressFromTo::create(2, 100, 0));
    harness.advance(1);
    // Halfway from 100 to 0. Starting one frame of 1/60 s late is worth about 0.8, within the
    // tolerance of 1.
    EXPECT_NEAR(timer->getPercentage(), 50, 1);  // the action starts with the next frame
    draw(*scene);
    EXPECT_EQ(around(90), kWhite);
    EXPECT_EQ(around(270), kBlack);
    // 2.5 s in all, past the action's 2 s, so the value must rest exactly on the end.
    harness.advance(1.5);
    EXPECT_EQ(timer->getPercentage(), 0);
}

// The action finds the percentage on a progress timer, on a kind of progress timer and on any
// other node showing one, and changes nothing on a node that shows none.
TEST_F(ProgressTimerTest, ProgressActionFindsEveryNodeShowingAPercentage) {
    // Adds nothing but a type of its own, so looking for exactly ProgressTimer would miss it.
    struct KindOfTimer : ProgressTimer {};
    struct Gauge : Node, PercentageDisplay {
        void setPercentage(float percentage) override { value = percentage; }
        float getPercentage() const override { return value; }
        // Starts outside the range of the action, so a gauge that was never set is noticed.
        float value = -1;
    };
    Director::getInstance()->runWithScene(scene);
    ProgressTimer* timer = ring(square());
    auto* kind = makeAutoreleased<KindOfTimer>();
    kind->setSprite(square());
    auto* gauge = makeAutoreleased<Gauge>();
    Node* plain = Node::create();
    // The timer is left out because ring() has already added it.
    for (Node* node : {static_cast<Node*>(kind), static_cast<Node*>(gauge), plain}) scene->addChild(node);
    const std::vector<PercentageDisplay*> shown{timer, kind, gauge};
    for (Node* node : {static_cast<Node*>(timer), static_cast<Node*>(kind), static_cast<Node*>(gauge), plain})
        node->runAction(ProgressFromTo::create(2, 100, 20));
    harness.advance(1);
    // Halfway from 100 to 20.
    for (const PercentageDisplay* display : shown) EXPECT_NEAR(display->getPercentage(), 60, 1);
    harness.advance(1.5);
    for (const PercentageDisplay* display : shown) EXPECT_EQ(display->getPercentage(), 20);
    // The action must also finish and go away on the node where it had nothing to set.
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

}  // namespace
