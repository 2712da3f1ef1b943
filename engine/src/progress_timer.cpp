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
    // The fan: the centre, 12 o'clock, every corner the sweep passes, and where it ends.
    Vec2 unit[7];
    int count = 0;
    unit[count++] = {0.5f, 0.5f};
    unit[count++] = {0.5f, 1};
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};  // clockwise from the top right
    for (int i = 0; i < 4; ++i)
        if (kTurn * (0.125f + 0.25f * static_cast<float>(i)) < sweep) unit[count++] = corners[i];
    unit[count++] = edgePoint(sweep);

    const Rect quad = sprite_->getQuadRect();
    const Color4B color{getDisplayedColor(), getDisplayedOpacity()};
    ColoredVertex vertices[7];
    for (int i = 0; i < count; ++i)
        vertices[i] = {{quad.minX() + unit[i].x * quad.size.width, quad.minY() + unit[i].y * quad.size.height},
                       color,
                       sprite_->textureCoordAt(unit[i])};
    int indices[15];
    int indexCount = 0;
    for (int i = 1; i + 1 < count; ++i) {
        indices[indexCount++] = 0;
        indices[indexCount++] = i;
        indices[indexCount++] = i + 1;
    }
    renderer.drawTriangles(getGlobalZOrder(), world, vertices, count, indices, indexCount, sprite_->getTexture());
}

}  // namespace engine
