/*
 * Sets up two ready-made particle systems: steady rain across the visible area and a single burst
 * from its centre. Each create call goes through createPreset() to the preset's own
 * initWithTotalParticles(), which runs the base setup first and then fills in the emitter's
 * settings. Emission rates are derived from the particle total and the life or duration, so those
 * must be set earlier.
 */
#include "engine/particle_presets.h"

#include "engine/director.h"

namespace engine {

namespace {

// T's own init is called here; the base class's factory would build a plain ParticleSystem without
// the preset.
template <typename T>
T* createPreset(int totalParticles) {
    auto* system = new T();
    if (!system->initWithTotalParticles(totalParticles)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

}  // namespace

ParticleRain* ParticleRain::create() { return createWithTotalParticles(1000); }

ParticleRain* ParticleRain::createWithTotalParticles(int totalParticles) {
    return createPreset<ParticleRain>(totalParticles);
}

bool ParticleRain::initWithTotalParticles(int totalParticles) {
    if (!ParticleSystem::initWithTotalParticles(totalParticles)) return false;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    setDuration(DURATION_INFINITY);
    setEmitterMode(Mode::Gravity);

    // The emitter sits at the middle of the top edge and spreads over its whole width.
    setPosition(origin.x + visible.width / 2, origin.y + visible.height);
    setPosVar({visible.width / 2, 0});

    setGravity({10, -10});
    // Straight down, give or take 5 degrees. With speeds of 100 to 160, the gravity above adds 45
    // units per second rightwards and downwards over a life of 4.5 seconds.
    setAngle(-90);
    setAngleVar(5);
    setSpeed(130);
    setSpeedVar(30);
    setRadialAccel(0);
    setRadialAccelVar(1);
    setTangentialAccel(0);
    setTangentialAccelVar(1);

    setLife(4.5f);
    setLifeVar(0);
    setStartSize(4);
    setStartSizeVar(2);
    setEndSize(START_SIZE_EQUAL_TO_END_SIZE);
    // New drops replace the dying ones: 1000 over 4.5 seconds is about 222 per second.
    // getTotalParticles() is used because the base raises a total below 1 to 1.
    setEmissionRate(getTotalParticles() / getLife());

    setStartColor({0.7f, 0.8f, 1.0f, 1.0f});
    setStartColorVar({0, 0, 0.2f, 0.1f});
    setEndColor({0.7f, 0.8f, 1.0f, 0.5f});
    setEndColorVar({0, 0, 0, 0});
    return true;
}

ParticleExplosion* ParticleExplosion::create() { return createWithTotalParticles(700); }

ParticleExplosion* ParticleExplosion::createWithTotalParticles(int totalParticles) {
    return createPreset<ParticleExplosion>(totalParticles);
}

bool ParticleExplosion::initWithTotalParticles(int totalParticles) {
    if (!ParticleSystem::initWithTotalParticles(totalParticles)) return false;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    // Every particle leaves within the first tenth of a second.
    setDuration(0.1f);
    // For 700 particles this is 7000 per second.
    setEmissionRate(getTotalParticles() / getDuration());
    setEmitterMode(Mode::Radius);
    setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    setPosVar({0, 0});

    setAngle(90);
    // The variance covers the full circle, so particles leave in all directions.
    setAngleVar(360);
    setStartRadius(0);
    setStartRadiusVar(0);
    // Particles travel from the centre to a radius of 60 to 100 over their life of 3 to 7 seconds,
    // so their speeds differ.
    setEndRadius(80);
    setEndRadiusVar(20);
    setRotatePerSecond(0);
    setRotatePerSecondVar(0);
    // Kept for a switch to gravity mode: an outward burst with no pull.
    setGravity({0, 0});
    setSpeed(70);
    setSpeedVar(40);

    setLife(5);
    setLifeVar(2);
    setStartSize(15);
    setStartSizeVar(10);
    setEndSize(START_SIZE_EQUAL_TO_END_SIZE);

    setStartColor({0.7f, 0.1f, 0.2f, 1.0f});
    setStartColorVar({0.5f, 0.5f, 0.5f, 0});
    // An end alpha of 0 with no variance makes every particle fade out fully by the end of its
    // life.
    setEndColor({0.5f, 0.5f, 0.5f, 0});
    setEndColorVar({0.5f, 0.5f, 0.5f, 0});
    setTexture(softDotTexture());
    return true;
}

}  // namespace engine
