// Particles are moved when they are looked at: a system looked at every frame and one looked at
// only at the end give the same particles, even when what steers them changes on the way.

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
    double seconds;    // how long the system runs, in frames of 1/60 s
};

class ParticleDeferredMoves : public EngineTest, public ::testing::WithParamInterface<DeferredCase> {
protected:
    // Runs a seeded system for the case's time, with its gravity changed after a third of it
    // and its source after two thirds; `lookEveryFrame` reads the particles after every frame.
    std::vector<ParticleSystem::ParticleView> run(bool lookEveryFrame) {
        const DeferredCase& c = GetParam();
        CRandom::process().seed(23);
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(40);
        system->setEmitterMode(c.mode);
        system->setEmissionRate(12);
        system->setLife(c.life);
        system->setLifeVar(c.life / 10);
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
        const int frames = static_cast<int>(c.seconds * 60);
        for (int frame = 0; frame < frames; ++frame) {
            if (frame == frames / 3) system->setGravity({15, 30});
            if (frame == 2 * frames / 3) system->setSourcePosition({25, -10});
            harness.advance(1.0 / 60);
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
// particle needs.
constexpr DeferredCase kDeferredCases[] = {
    {"Gravity", ParticleSystem::Mode::Gravity, 3.5f, 4},
    {"Radius", ParticleSystem::Mode::Radius, 3.5f, 4},
    {"GravityLongLivesLongRun", ParticleSystem::Mode::Gravity, 250, 210},
    {"RadiusLongLivesLongRun", ParticleSystem::Mode::Radius, 250, 210},
    {"GravityShortLivesLongRun", ParticleSystem::Mode::Gravity, 3, 30},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParticleDeferredMoves, ::testing::ValuesIn(kDeferredCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
