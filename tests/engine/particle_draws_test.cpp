// What a particle takes from the generator: its draws, in their order, and the values made of
// them. The seeded runs of the game depend on the count and the order.

#include "engine_fixture.h"

#include "engine/c_random.h"
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::test {
namespace {

struct DrawsCase {
    const char* name;
    ParticleSystem::Mode mode;
    bool endSize;    // an end size of its own (one more draw)
    bool endRadius;  // an end radius of its own (one more draw, radius mode)
};

class ParticleDraws : public EngineTest, public ::testing::WithParamInterface<DrawsCase> {};

TEST_P(ParticleDraws, OneParticleTakesItsDrawsInOrderAndIsMadeOfThem) {
    const DrawsCase& c = GetParam();
    constexpr unsigned kSeed = 41;
    constexpr float kStep = 1.0f / 60;
    CRandom::process().seed(kSeed);
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(1);
    system->setEmitterMode(c.mode);
    system->setEmissionRate(1000);
    system->setSourcePosition({5, -3});
    system->setPosVar({20, 10});
    system->setLife(2);
    system->setLifeVar(0.5f);
    system->setStartColor({0.5f, 0.5f, 0.5f, 1});
    system->setStartColorVar({0.25f, 0.5f, 0.125f, 0.5f});
    system->setEndColor({0.25f, 0.75f, 0.5f, 0});
    system->setEndColorVar({0.125f, 0.25f, 0.5f, 0.25f});
    system->setStartSize(10);
    system->setStartSizeVar(4);
    if (c.endSize) {
        system->setEndSize(30);
        system->setEndSizeVar(6);
    }
    system->setAngle(60);
    system->setAngleVar(30);
    system->setSpeed(100);
    system->setSpeedVar(20);
    system->setRadialAccelVar(0.5f);
    system->setTangentialAccelVar(0.5f);
    system->setStartRadius(40);
    system->setStartRadiusVar(10);
    if (c.endRadius) {
        system->setEndRadius(10);
        system->setEndRadiusVar(5);
    }
    system->setRotatePerSecond(90);
    system->setRotatePerSecondVar(45);
    scene->addChild(system);
    harness.advance(0);
    harness.advance(kStep, kStep);  // one step: the particle is emitted and moved once
    const auto particles = system->particles();
    const int nextDraw = CRandom::process().next();
    ASSERT_EQ(particles.size(), 1u);
    const ParticleSystem::ParticleView& p = particles[0];

    // The same draws again, made into the values as the system is expected to.
    CRandom random(kSeed);
    auto draw = [&] { return static_cast<float>(random.next()) / static_cast<float>(CRandom::kMax) * 2 - 1; };
    const Vec2 origin{5 + 20 * draw(), -3 + 10 * draw()};
    const float life = 2 + 0.5f * draw();
    const Color4F variance[] = {{0.25f, 0.5f, 0.125f, 0.5f}, {0.125f, 0.25f, 0.5f, 0.25f}};
    const Color4F base[] = {{0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.75f, 0.5f, 0}};
    Color4F colour[2];
    for (int i = 0; i < 2; ++i) {
        colour[i].r = std::clamp(base[i].r + variance[i].r * draw(), 0.0f, 1.0f);
        colour[i].g = std::clamp(base[i].g + variance[i].g * draw(), 0.0f, 1.0f);
        colour[i].b = std::clamp(base[i].b + variance[i].b * draw(), 0.0f, 1.0f);
        colour[i].a = std::clamp(base[i].a + variance[i].a * draw(), 0.0f, 1.0f);
    }
    const float startSize = 10 + 4 * draw();
    const float endSize = c.endSize ? 30 + 6 * draw() : startSize;
    const float angle = (60 + 30 * draw()) * std::numbers::pi_v<float> / 180;
    Vec2 position;
    if (c.mode == ParticleSystem::Mode::Gravity) {
        const float speed = 100 + 20 * draw();
        static_cast<void>(draw());  // radial and tangential pulls: too small to show in one step
        static_cast<void>(draw());
        position = origin + Vec2{std::cos(angle), std::sin(angle)} * (speed * kStep);
    } else {
        const float startRadius = 40 + 10 * draw();
        const float endRadius = c.endRadius ? 10 + 5 * draw() : startRadius;
        const float turn = (90 + 45 * draw()) * std::numbers::pi_v<float> / 180 * kStep;
        const float radius = startRadius + (endRadius - startRadius) / life * kStep;
        position = origin + Vec2{std::cos(angle + turn), std::sin(angle + turn)} * radius;
    }
    EXPECT_EQ(nextDraw, random.next()) << "the draws taken";
    EXPECT_NEAR(p.position.x, position.x, 0.01);
    EXPECT_NEAR(p.position.y, position.y, 0.01);
    EXPECT_NEAR(p.size, startSize + (endSize - startSize) / life * kStep, 1e-4);
    const float ended = kStep / life;  // the share of its colour change done
    EXPECT_NEAR(p.color.r, colour[0].r + (colour[1].r - colour[0].r) * ended, 1e-5);
    EXPECT_NEAR(p.color.g, colour[0].g + (colour[1].g - colour[0].g) * ended, 1e-5);
    EXPECT_NEAR(p.color.b, colour[0].b + (colour[1].b - colour[0].b) * ended, 1e-5);
    EXPECT_NEAR(p.color.a, colour[0].a + (colour[1].a - colour[0].a) * ended, 1e-5);
    system->removeFromParent();
}

constexpr DrawsCase kDrawsCases[] = {
    {"Gravity", ParticleSystem::Mode::Gravity, false, false},
    {"GravityWithEndSize", ParticleSystem::Mode::Gravity, true, false},
    {"Radius", ParticleSystem::Mode::Radius, false, false},
    {"RadiusWithEndSizeAndRadius", ParticleSystem::Mode::Radius, true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, ParticleDraws, ::testing::ValuesIn(kDrawsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
