#include "engine/progress_timer.h"

#include "engine/renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    ProgressTimer* timer = createInitialized<ProgressTimer>();
    timer->setAnchorPoint({0.5f, 0.5f});
    timer->setSprite(sprite);
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size{});
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }

namespace {

constexpr float kTurn = 2 * 3.14159265358979f;

// The point of the unit square's edge seen from its centre at `angle` clockwise from 12 o'clock.
Vec2 edgePoint(float angle) {
    const float dx = std::sin(angle), dy = std::cos(angle);
    const float reach = 0.5f / std::max(std::abs(dx), std::abs(dy));
    return {0.5f + dx * reach, 0.5f + dy * reach};
}

}  // namespace

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world) {
    if (!sprite_ || percentage_ <= 0) return;
    const float sweep = kTurn * percentage_ / 100;
    const Rect quad = sprite_->getQuadRect();
    const Color4B color{getDisplayedColor(), getDisplayedOpacity()};
    Texture* texture = sprite_->getTexture();
    const auto place = [&](Vec2 unit) {
        return Vec2{quad.minX() + unit.x * quad.size.width, quad.minY() + unit.y * quad.size.height};
    };

    // Each quarter the sweep has passed whole is an upright quad: drawn as an image copy,
    // much cheaper than its two triangles through the generic triangle loop.
    constexpr float kQuarter = kTurn / 4;
    const int wholeQuarters = std::min(4, static_cast<int>(sweep / kQuarter));
    const Vec2 quarterMin[4] = {{0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {0, 0.5f}};  // clockwise from 12 o'clock
    for (int q = 0; q < wholeQuarters; ++q) {
        const Vec2 lo = quarterMin[q], hi{lo.x + 0.5f, lo.y + 0.5f};
        const Vec2 unit[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        Quad corners;
        for (int i = 0; i < 4; ++i) corners[i] = {place(unit[i]), sprite_->textureCoordAt(unit[i])};
        // Sampled as the fan's triangles are, so that the whole ring looks alike.
        renderer.drawQuad(getGlobalZOrder(), world, corners, texture, color, true);
    }
    if (wholeQuarters == 4) return;

    // The rest of the sweep: a fan from the centre over the quarter's start, its corner when
    // passed, and where the sweep ends.
    const float start = kQuarter * static_cast<float>(wholeQuarters);
    if (sweep - start <= 0) return;
    const Vec2 starts[4] = {{0.5f, 1}, {1, 0.5f}, {0.5f, 0}, {0, 0.5f}};
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    Vec2 unit[4];
    int count = 0;
    unit[count++] = {0.5f, 0.5f};
    unit[count++] = starts[wholeQuarters];
    if (start + kQuarter / 2 < sweep) unit[count++] = corners[wholeQuarters];
    unit[count++] = edgePoint(sweep);

    ColoredVertex vertices[4];
    for (int i = 0; i < count; ++i) vertices[i] = {place(unit[i]), color, sprite_->textureCoordAt(unit[i])};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(getGlobalZOrder(), world, vertices, count, indices, 3 * (count - 2), texture);
}

}  // namespace engine
