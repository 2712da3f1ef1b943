// Particles are shaped and moved when they are looked at: a system looked at every frame (which
// shapes each particle in the frame it was emitted, as if at its emission) and one looked at only
// at the end give the same particles, even when what shapes or steers them changes on the way.

#include "engine_fixture.h"

#include "engine/c_random.h"
#include "engine/particle_system.h"

#include <vector>

namespace engine::test {
namespace {

struct DeferredCase {
    const char* name;
    ParticleSystem::Mode mode;
    float life;        // seconds a particle lives
    float lifeVar;     // and how far from that
    int total;         // the most particles at once
    float rate;        // particles a second
    double seconds;    // how long the system runs, as a count of frames of 1/60 s
    bool unevenFrames; // those frames of 1/60 s, or of lengths from 1/240 s to a fifth of a second
};

// Each changes a value that shapes particles at their emission.
using ShapingChange = void (*)(ParticleSystem&);
constexpr ShapingChange kShapingChanges[] = {
    [](ParticleSystem& s) { s.setPosVar({10, 5}); },
    [](ParticleSystem& s) { s.setStartColor({0.2f, 0.9f, 0.4f, 1}); },
    [](ParticleSystem& s) { s.setStartColorVar({0.1f, 0, 0.3f, 0}); },
    [](ParticleSystem& s) { s.setEndColor({1, 0.5f, 0, 0}); },
    [](ParticleSystem& s) { s.setEndColorVar({0, 0.2f, 0, 0.5f}); },
    [](ParticleSystem& s) { s.setStartSize(7); },
    [](ParticleSystem& s) { s.setStartSizeVar(3); },
    [](ParticleSystem& s) { s.setEndSize(1); },
    [](ParticleSystem& s) { s.setEndSizeVar(0.5f); },
    [](ParticleSystem& s) { s.setAngle(45); },
    [](ParticleSystem& s) { s.setAngleVar(20); },
    [](ParticleSystem& s) { s.setSpeed(50); },
    [](ParticleSystem& s) { s.setSpeedVar(5); },
    [](ParticleSystem& s) { s.setRadialAccel(4); },
    [](ParticleSystem& s) { s.setRadialAccelVar(5); },
    [](ParticleSystem& s) { s.setTangentialAccel(-6); },
    [](ParticleSystem& s) { s.setTangentialAccelVar(5); },
    [](ParticleSystem& s) { s.setStartRadius(10); },
    [](ParticleSystem& s) { s.setStartRadiusVar(8); },
    [](ParticleSystem& s) { s.setEndRadius(12); },
    [](ParticleSystem& s) { s.setEndRadiusVar(4); },
    [](ParticleSystem& s) { s.setRotatePerSecond(-60); },
    [](ParticleSystem& s) { s.setRotatePerSecondVar(30); },
};

class ParticleDeferredMoves : public EngineTest, public ::testing::WithParamInterface<DeferredCase> {
protected:
    // Runs a seeded system for the case's time, with what shapes new particles changed one value
    // at a time from a quarter of it, its gravity after a third and its source after two thirds;
    // `lookEveryFrame` reads the particles after every frame.
    std::vector<ParticleSystem::ParticleView> run(bool lookEveryFrame) {
        const DeferredCase& c = GetParam();
        CRandom::process().seed(23);
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(c.total);
        system->setEmitterMode(c.mode);
        system->setEmissionRate(c.rate);
        system->setLife(c.life);
        system->setLifeVar(c.lifeVar);
        system->setAngleVar(60);
        system->setSpeed(80);
        system->setSpeedVar(20);
        system->setRadialAccel(-10);
        system->setTangentialAccel(15);
        system->setStartRadius(30);
        system->setEndRadius(5);
        system->setRotatePerSecond(90);
        system->setGravity({0, -40});
        scene->addChild(system);
        harness.advance(0);
        constexpr double kUneven[] = {1.0 / 240, 1.0 / 60, 0.05, 1.0 / 90, 0.2, 1.0 / 30};
        const int frames = static_cast<int>(c.seconds * 60);
        for (int frame = 0; frame < frames; ++frame) {
            // One change every few frames, so that particles are emitted between any two.
            const int change = frame - frames / 4;
            if (change >= 0 && change % 6 == 0 && change / 6 < static_cast<int>(std::size(kShapingChanges)))
                kShapingChanges[change / 6](*system);
            if (frame == frames / 3) system->setGravity({15, 30});
            if (frame == 2 * frames / 3) system->setSourcePosition({25, -10});
            harness.advance(c.unevenFrames ? kUneven[frame % std::size(kUneven)] : 1.0 / 60);
            if (lookEveryFrame) static_cast<void>(system->particles());
        }
        auto particles = system->particles();
        system->removeFromParent();
        return particles;
    }
};

TEST_P(ParticleDeferredMoves, LookingEveryFrameOrOnlyAtTheEndGivesTheSameParticles) {
    const auto watched = run(true);
    const auto unwatched = run(false);
    ASSERT_FALSE(watched.empty());
    ASSERT_EQ(unwatched.size(), watched.size());
    for (std::size_t i = 0; i < watched.size(); ++i) {
        EXPECT_EQ(unwatched[i].position, watched[i].position) << i;
        EXPECT_EQ(unwatched[i].color, watched[i].color) << i;
        EXPECT_EQ(unwatched[i].size, watched[i].size) << i;
    }
}

// Lives longer than two thirds of the run keep particles alive through both changes; the long
// runs keep many steps pending, past the point where the system applies the moves to stay
// small, and short lives over a long run pass the point where it drops the steps no living
// particle needs; emitting at every step while the first particles live keeps a state of the
// generator for each step, past the point where the system shapes its particles to stay small;
// and many particles a step, some of no life, leave gaps among those of one step.
constexpr DeferredCase kDeferredCases[] = {
    {"Gravity", ParticleSystem::Mode::Gravity, 3.5f, 0.35f, 40, 12, 4, false},
    {"Radius", ParticleSystem::Mode::Radius, 3.5f, 0.35f, 40, 12, 4, false},
    {"GravityUnevenFrames", ParticleSystem::Mode::Gravity, 3.5f, 0.35f, 40, 12, 4, true},
    {"RadiusUnevenFrames", ParticleSystem::Mode::Radius, 3.5f, 0.35f, 40, 12, 4, true},
    {"GravityLongLivesLongRun", ParticleSystem::Mode::Gravity, 250, 25, 40, 12, 210, false},
    {"RadiusLongLivesLongRun", ParticleSystem::Mode::Radius, 250, 25, 40, 12, 210, false},
    {"GravityShortLivesLongRun", ParticleSystem::Mode::Gravity, 3, 0.3f, 40, 12, 30, false},
    {"GravityEmittingEveryStepLongLives", ParticleSystem::Mode::Gravity, 100, 0, 2000, 60, 30, false},
    {"RadiusBurstsOfMixedLives", ParticleSystem::Mode::Radius, 0.4f, 2, 100, 1000, 4, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParticleDeferredMoves, ::testing::ValuesIn(kDeferredCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
