// Drawing through the software renderer's prepared copies: scaled images keep their opaque
// core exact and their translucent rim blended, opacity still fades a core that is copied
// unblended at full opacity, one image drawn twice in a frame at two opacities gets both, the
// same frame drawn again is the same, and quads off the target are dropped while those partly
// on it still show.

#include "engine/image.h"
#include "engine/renderer_choice.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "render_fixture.h"

namespace {

using engine::LayerColor;
using engine::Scene;
using engine::Sprite;
using render_test::near;
using render_test::Rgba;

constexpr Rgba kBlue{0, 0, 255};
constexpr Rgba kRed{255, 0, 0};

class PreparedCopyDrawing : public render_test::RenderTest {
protected:
    PreparedCopyDrawing() {
        scene = Scene::create();
        scene->addChild(LayerColor::create({0, 0, 255, 255}));
    }
    // 8 x 8 points of 4 x 4 pixels: opaque red inside a one-point rim of half-transparent
    // white, so that the opaque core is most of the image.
    static engine::Texture* framedTexture() {
        constexpr int kPoints = 8, kBlock = 4;
        engine::SurfacePtr image = engine::createImage(kPoints * kBlock, kPoints * kBlock);
        for (int y = 0; y < image->h; ++y)
            for (int x = 0; x < image->w; ++x) {
                const bool rim = x < kBlock || y < kBlock || x >= image->w - kBlock || y >= image->h - kBlock;
                Uint8* p = static_cast<Uint8*>(image->pixels) + y * image->pitch + x * 4;
                p[0] = 255, p[1] = rim ? 255 : 0, p[2] = rim ? 255 : 0, p[3] = rim ? 128 : 255;
            }
        engine::Texture* texture = engine::Texture::create(std::move(image), kBlock);
        texture->setAliasTexParameters();
        return texture;
    }
    Sprite* framedSprite(float scale, std::uint8_t opacity, engine::Vec2 at) {
        if (!texture) texture = framedTexture();
        Sprite* sprite = Sprite::createWithTexture(texture.get());
        sprite->setScale(scale);
        sprite->setOpacity(opacity);
        sprite->setPosition(at);
        scene->addChild(sprite);
        return sprite;
    }
    engine::RefPtr<engine::Texture> texture;
    Scene* scene;
};

struct CopyCase {
    float scale;
    std::uint8_t opacity;
    Rgba centre, rim;
};

TEST_F(PreparedCopyDrawing, KeepsTheCoreExactTheRimBlendedAndTheOpacity) {
    for (const CopyCase& c : {CopyCase{4, 255, kRed, {128, 128, 255}},    // 1:1
                              CopyCase{8, 255, kRed, {128, 128, 255}},    // scaled up, whole pixels
                              CopyCase{2.5f, 255, kRed, {128, 128, 255}}, // scaled down, split pixels
                              CopyCase{8, 128, {128, 0, 127}, {64, 64, 255}}}) {
        Sprite* sprite = framedSprite(c.scale, c.opacity, {240, 160});
        const int rimX = static_cast<int>(240 - 3.5f * c.scale);  // the middle of the left rim
        for (int frame = 0; frame < 2; ++frame) {
            draw(*scene);
            EXPECT_TRUE(near(at(240, 160), c.centre)) << "scale " << c.scale << " frame " << frame << ": " << at(240, 160);
            EXPECT_TRUE(near(at(rimX, 160), c.rim)) << "scale " << c.scale << " frame " << frame << ": " << at(rimX, 160);
        }
        sprite->removeFromParent();
    }
}

TEST_F(PreparedCopyDrawing, OneImageAtTwoOpacitiesInAFrame) {
    framedSprite(8, 255, {140, 160});
    framedSprite(8, 128, {340, 160});
    draw(*scene);
    EXPECT_TRUE(near(at(140, 160), kRed)) << at(140, 160);
    EXPECT_TRUE(near(at(340, 160), {128, 0, 127})) << at(340, 160);
}

// A tint held still is baked into the copy and one changing at every frame is modulated: both
// must show the tinted colours on the core and on the half-transparent rim, frame after frame.
TEST_F(PreparedCopyDrawing, TintsTheCoreAndTheRimWhetherHeldOrChanging) {
    constexpr Rgba kRim{255, 255, 255, 128}, kWhite{255, 255, 255};
    Sprite* sprite = Sprite::createWithTexture(
        render_test::makeTexture(3, 3, {kRim, kRim, kRim, kRim, kWhite, kRim, kRim, kRim, kRim}));
    sprite->setScale(20);  // 60 x 60 points, its rim 20 points wide
    sprite->setPosition(240, 160);
    scene->addChild(sprite);
    struct Step {
        engine::Color3B tint;
        Rgba core, rim;  // the rim over the blue background
    };
    // Grey shows a tint applied twice (baked and modulated) as darker grey.
    const Step held{{128, 128, 128}, {128, 128, 128}, {64, 64, 191}};
    const Step red{{255, 0, 0}, kRed, {128, 0, 127}}, green{{0, 255, 0}, {0, 255, 0}, {0, 128, 127}};
    const Step steps[] = {held, held, held, red, held, green, held};
    int frame = 0;
    for (const Step& step : steps) {
        sprite->setColor(step.tint);
        draw(*scene);
        EXPECT_TRUE(near(at(240, 160), step.core)) << "frame " << frame << ": " << at(240, 160);
        EXPECT_TRUE(near(at(240 - 25, 160), step.rim)) << "frame " << frame << ": " << at(240 - 25, 160);
        ++frame;
    }
}

TEST_F(PreparedCopyDrawing, DropsWhatIsOffTheTargetAndKeepsWhatIsPartlyOn) {
    draw(*scene);
    const int backgroundCalls = target->renderer().lastFrameStats().geometryCalls;
    framedSprite(8, 255, {-100, 160});
    draw(*scene);
    EXPECT_EQ(target->renderer().lastFrameStats().geometryCalls, backgroundCalls) << "nothing reaches SDL";

    framedSprite(8, 255, {0, 160});  // its right half on the target, x 0 to 32
    draw(*scene);
    EXPECT_TRUE(near(at(2, 160), kRed)) << at(2, 160);
    EXPECT_TRUE(near(at(28, 160), {128, 128, 255})) << at(28, 160);
}

}  // namespace

namespace {

class PreparedCopyClear : public render_test::RenderTest {};

// The target is cleared only when the first thing drawn does not cover all of it opaquely.
// Each case is drawn over a frame left white, so a clear wrongly left out shows as white.
TEST_F(PreparedCopyClear, LeftOutOnlyUnderAnOpaqueCopyOfTheWholeTarget) {
    struct Case {
        const char* name;
        float scale;
        std::uint8_t opacity;
        int clears;
        Rgba corner;
    };
    for (const Case& c : {Case{"opaque over all", 500, 255, 0, kRed},
                          Case{"translucent over all", 500, 128, 1, {128, 0, 0}},
                          Case{"opaque over part", 100, 255, 1, {0, 0, 0}}}) {
        Scene* white = Scene::create();
        white->addChild(LayerColor::create({255, 255, 255, 255}));
        draw(*white);

        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::createWithTexture(render_test::makeTexture(1, 1, {kRed}));
        sprite->setScale(c.scale);
        sprite->setOpacity(c.opacity);
        sprite->setPosition(240, 160);
        scene->addChild(sprite);
        draw(*scene);
        EXPECT_EQ(target->renderer().lastFrameStats().clears, c.clears) << c.name;
        EXPECT_TRUE(near(at(0, 0), c.corner)) << c.name << ": " << at(0, 0);
        EXPECT_TRUE(near(at(240, 160), c.opacity == 255 ? kRed : c.corner)) << c.name << ": " << at(240, 160);
    }
}

}  // namespace

namespace {

// A window's surface has no alpha (SDL's dummy driver gives 32-bit RGB, as X11 does): opaque
// cores are converted to it, translucent rims are blended into it, and a faded core is blended
// from its converted copy.
class PreparedCopyInAWindow : public render_test::RenderTest {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("drawing", 0, 0, 480, 320, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_Renderer* sdl = engine::createWindowRenderer(window, engine::RendererChoice::Software);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        renderer = std::make_unique<engine::Renderer>(sdl);
        renderer->setViewport({480, 320, 1});
    }
    void TearDown() override {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        RenderTest::TearDown();
    }
    Rgba pixel(int x, int y) const {
        Uint32 argb = 0;
        const SDL_Rect one{x, y, 1, 1};
        SDL_RenderReadPixels(renderer->sdlRenderer(), &one, SDL_PIXELFORMAT_ARGB8888, &argb, 4);
        return {static_cast<int>(argb >> 16 & 0xff), static_cast<int>(argb >> 8 & 0xff), static_cast<int>(argb & 0xff)};
    }
    SDL_Window* window = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(PreparedCopyInAWindow, CoresRimsAndFadesKeepTheirColours) {
    ASSERT_EQ(SDL_BYTESPERPIXEL(SDL_GetWindowPixelFormat(window)), 4);
    constexpr Rgba kRim{255, 255, 255, 128};
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 255, 255}));
    engine::Texture* red = render_test::makeTexture(1, 1, {kRed});
    engine::Texture* framed = render_test::makeTexture(3, 3, {kRim, kRim, kRim, kRim, kRed, kRim, kRim, kRim, kRim});
    const auto add = [&](engine::Texture* texture, float x, std::uint8_t opacity) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setScale(20);
        sprite->setPosition(x, 160);
        sprite->setOpacity(opacity);
        scene->addChild(sprite);
    };
    add(red, 80, 255);     // wholly opaque: one converted piece
    add(framed, 240, 255); // an opaque core inside a translucent rim
    add(red, 400, 128);    // a faded opaque copy
    for (int frame = 0; frame < 2; ++frame) {
        renderer->renderFrame(*scene);
        EXPECT_TRUE(near(pixel(80, 160), kRed)) << pixel(80, 160);
        EXPECT_TRUE(near(pixel(240, 160), kRed)) << pixel(240, 160);
        EXPECT_TRUE(near(pixel(240 - 25, 160), {128, 128, 255})) << pixel(240 - 25, 160);
        EXPECT_TRUE(near(pixel(400, 160), {128, 0, 127})) << pixel(400, 160);
        EXPECT_TRUE(near(pixel(5, 5), kBlue)) << pixel(5, 5);
    }
}

}  // namespace
