// A small scene that exercises the engine's drawing, input and run loop until the game
// program exists: a table colour, cards made of generated images, a radial turn clock, a
// clipped strip of moving tiles, dots and a caption. A tap moves the card to the pointer;
// Back (Escape) ends. Run headless with --screenshot FILE --at SECONDS.

#include "engine/actions_compound.h"
#include "engine/actions_interval.h"
#include "engine/actions_progress.h"
#include "engine/app_runner.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/event_listener_keyboard.h"
#include "engine/event_listener_touch.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite.h"

#include <cstdint>

using namespace engine;

namespace {

// A card face: a white rounded-looking panel with a coloured band, generated in memory.
Texture* cardImage(Color3B band) {
    SurfacePtr image = createImage(64, 96);
    auto* bytes = static_cast<std::uint8_t*>(image->pixels);
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) {
            // Rows are pitch bytes apart, which may be more than 64 * 4, so the row offset must
            // come from pitch and not from the width.
            std::uint8_t* p = bytes + y * image->pitch + x * 4;
            // The border is two pixels wide: columns 0, 1, 62 and 63, and rows 0, 1, 94 and 95.
            const bool edge = x < 2 || y < 2 || x >= image->w - 2 || y >= image->h - 2;
            // The band fills rows 37 to 59. The border is tested first below, so the band stops
            // short of the card's sides.
            const bool inBand = y > 36 && y < 60;
            const Color3B c = edge ? Color3B{40, 40, 40} : inBand ? band : Color3B::WHITE;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    // The image is moved into the call, so neither it nor `bytes` may be used afterwards.
    return Texture::create(std::move(image), 2);  // 32 x 48 points
}

// Builds the whole scene before it runs. The visible size is read once here, so the design
// resolution must already be set.
Scene* buildScene() {
    Scene* scene = Scene::create();
    const Size win = Director::getInstance()->getVisibleSize();
    scene->addChild(LayerColor::create({20, 110, 60, 255}), -10);

    const Color3B bands[] = {{200, 40, 40}, {40, 90, 200}, {220, 170, 30}, {60, 160, 60}};
    Sprite* card = nullptr;
    // The cards fan out around the middle: x offsets -60, -20, 20 and 60, with rotations -12, -4,
    // 4 and 12. `card` is overwritten on each pass and ends up as the last one, which the touch
    // handler below moves.
    for (int i = 0; i < 4; ++i) {
        card = Sprite::createWithTexture(cardImage(bands[i]));
        card->setPosition(win.width * 0.5f - 60 + 40 * static_cast<float>(i), win.height * 0.5f);
        card->setRotation(-12 + 8 * static_cast<float>(i));
        scene->addChild(card);
    }

    Sprite* avatar = Sprite::create();
    avatar->setTextureRect({0, 0, 44, 44});
    avatar->setColor({194, 197, 204});
    avatar->setPosition(40, 40);
    scene->addChild(avatar);
    // The clock shares the avatar's centre. Its 26-point piece scaled by 1.9 is 49.4 points wide,
    // so it reaches 2.7 points past the 44-point avatar on each side.
    ProgressTimer* ring = ProgressTimer::create(Sprite::createWithTexture(cardImage(Color3B::GREEN), {0, 0, 26, 26}));
    ring->setPosition(40, 40);
    ring->setScale(1.9f);
    ring->setColor(Color3B::GREEN);
    // Each round runs from full to empty in four seconds, then starts again at full.
    ring->runAction(RepeatForever::create(ProgressFromTo::create(4, 100, 0)));
    scene->addChild(ring);

    DrawNode* window = DrawNode::create();
    window->drawSolidRect({0, 0}, {120, 30}, Color4B::WHITE);
    ClippingNode* clip = ClippingNode::create(window);
    // The window is 120 wide and starts 140 from the right edge, which leaves a margin of 20.
    clip->setPosition(win.width - 140, 20);
    Node* strip = Node::create();
    for (int i = 0; i < 8; ++i) {
        Sprite* tile = Sprite::create();
        tile->setTextureRect({0, 0, 26, 26});
        tile->setColor(bands[i % 4]);
        tile->setAnchorPoint({0, 0});
        // With the anchor at the tile's corner, an offset of 2 centres the 26-point tile in the
        // 30-point window.
        tile->setPosition(30 * static_cast<float>(i), 2);
        strip->addChild(tile);
    }
    // The strip shifts by 120, which is four tiles of 30. The colours repeat every four tiles, so
    // the window looks alike at both ends of the move.
    strip->runAction(RepeatForever::create(Sequence::create(MoveTo::create(3, {-120, 0}), MoveTo::create(3, {0, 0}))));
    clip->addChild(strip);
    scene->addChild(clip);

    for (int k = 0; k < 5; ++k) {
        DrawNode* dot = DrawNode::create();
        dot->drawDot({0, 0}, 2.5f, {0, 255, 0, 255});
        dot->setPosition(90 + 10 * static_cast<float>(k), 20);
        scene->addChild(dot);
    }

    Label* caption = Label::createWithSystemFont("Ronda: tap to move the card, Esc to leave", "Arial", 14);
    caption->setPosition(win.width * 0.5f, win.height - 20);
    caption->enableOutline(Color4B::BLACK, 1);
    scene->addChild(caption);

    auto* touches = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so that its end is reported to onTouchEnded.
    touches->onTouchBegan = [](Touch*, Event*) { return true; };
    touches->onTouchEnded = [card](Touch* touch, Event*) {
        // Ends a move still under way, or two moves would set the position at once when taps come
        // within 0.3 seconds.
        card->stopAllActions();
        card->runAction(MoveTo::create(0.3f, touch->getLocation()));
    };
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode key, Event*) {
        if (key == KeyCode::Back) Director::getInstance()->end();
    };
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    input->addEventListenerWithSceneGraphPriority(touches, scene);
    input->addEventListenerWithSceneGraphPriority(keys, scene);
    return scene;
}

class DemoApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        // The order counts: buildScene reads the visible size and makes the caption, so resolution
        // and scale are set first. A frame 640 pixels high gives a scale of 640 / 320 = 2.
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(480, 320);
        director->setAnimationInterval(1.0 / 60);
        // Text is drawn at the frame's own density so that it stays sharp.
        director->setContentScaleFactor(director->getFrameSize().height / 320);
        director->runWithScene(buildScene());
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
    DemoApp app;
    return runApplication(app, argc, argv);
}
