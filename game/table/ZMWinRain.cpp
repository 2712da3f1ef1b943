/*
 * Builds three rain particle systems that differ in colour alone and hands them to the caller's
 * layer. They remove themselves when finished, so the caller keeps nothing.
 */
#include "table/ZMWinRain.h"

#include "engine/particle_presets.h"
#include "engine/texture_cache.h"

namespace ZMWinRain {

namespace {

const engine::Color4F kColours[] = {{0, 1, 155.f / 255, 1}, {1, 1, 0, 1}, {100.f / 255, 220.f / 255, 1, 1}};

}  // namespace

void add(engine::Node& layer, float startSize, int z, engine::Vec2 layerOrigin) {
    engine::Texture* spark = engine::TextureCache::getInstance()->addImage("cmn/win1.png");
    for (const engine::Color4F& colour : kColours) {
        engine::ParticleRain* rain = engine::ParticleRain::createWithTotalParticles(50);
        if (spark) rain->setTexture(spark);
        rain->setDuration(10);
        rain->setEmissionRate(10);
        rain->setAutoRemoveOnFinish(true);
        rain->setStartSize(startSize);
        rain->setStartColor(colour);
        rain->setEndColor(colour);
        // Zero variance and equal start and end colours keep a spark at exactly its system's
        // colour for its whole life.
        rain->setStartColorVar({0, 0, 0, 0});
        rain->setEndColorVar({0, 0, 0, 0});
        // The preset position is in screen coordinates, so the layer's origin is taken off: (400,
        // 800) on a layer at (100, 40) becomes (300, 760).
        rain->setPosition(rain->getPosition() - layerOrigin);
        layer.addChild(rain, z);
    }
}

}  // namespace ZMWinRain
