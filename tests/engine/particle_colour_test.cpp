// A colour range of no variance gives every particle the same colour, which the system works
// out once instead of drawing it; the particles and the generator must end up exactly as if
// each colour had been drawn.

#include "engine_fixture.h"

#include "engine/c_random.h"
#include "engine/particle_system.h"

#include <vector>

namespace engine::test {
namespace {

struct ColourCase {
    const char* name;
    ParticleSystem::Mode mode;
    Color4F endColourVar;  // the end colour drawn or not
};

struct Outcome {
    std::vector<ParticleSystem::ParticleView> particles;
    int nextDraw;  // what the generator gives after the run
};

class ParticleColour : public EngineTest, public ::testing::WithParamInterface<ColourCase> {
protected:
    // A seeded system whose start colour has no variance, with a red channel of `red`: +0 lets
    // the system work the colour out once, -0 makes it draw each channel (a zero added to -0
    // may give +0), and both give colours equal channel for channel. The other channels test
    // the clamping. The start colour gains a variance for the middle third of the run and is
    // fixed again, to another colour, for the last.
    Outcome run(float red) {
        const ColourCase& c = GetParam();
        CRandom::process().seed(31);
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(60);
        system->setEmitterMode(c.mode);
        system->setEmissionRate(40);
        system->setLife(1.5f);
        system->setLifeVar(1);
        system->setAngleVar(180);
        system->setSpeed(60);
        system->setSpeedVar(20);
        system->setStartRadius(20);
        system->setEndRadius(40);
        system->setStartSize(6);
        system->setStartSizeVar(2);
        system->setStartColor({red, 1.5f, -0.25f, 0.75f});
        system->setStartColorVar({0, 0, 0, 0});
        system->setEndColor({0.5f, 0.25f, 1, 0});
        system->setEndColorVar(c.endColourVar);
        scene->addChild(system);
        harness.advance(0);
        constexpr int kFrames = 180;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == kFrames / 3) system->setStartColorVar({0, 0.5f, 0.5f, 0.25f});
            if (frame == 2 * kFrames / 3) {
                system->setStartColor({red, 0.3f, 0.6f, 2});
                system->setStartColorVar({0, 0, 0, 0});
            }
            // Uneven frames: some emit no particle, some several.
            harness.advance(frame % 7 == 3 ? 0.1 : 1.0 / 90);
        }
        Outcome outcome{system->particles(), 0};
        outcome.nextDraw = CRandom::process().next();
        system->removeFromParent();
        return outcome;
    }
};

TEST_P(ParticleColour, AColourWorkedOutOnceIsTheColourEachDrawGives) {
    const Outcome once = run(0.0f);
    const Outcome drawn = run(-0.0f);
    ASSERT_GT(once.particles.size(), 20u);
    ASSERT_EQ(drawn.particles.size(), once.particles.size());
    EXPECT_EQ(drawn.nextDraw, once.nextDraw) << "the same draws taken";
    // The youngest left a tenth of a second ago at most, with the last start colour.
    const Color4F youngest = once.particles.back().color;
    EXPECT_NEAR(youngest.g, 0.3f, 0.15f);
    EXPECT_NEAR(youngest.b, 0.6f, 0.15f);
    for (std::size_t i = 0; i < once.particles.size(); ++i) {
        EXPECT_EQ(once.particles[i].color, drawn.particles[i].color) << i;
        EXPECT_EQ(once.particles[i].position, drawn.particles[i].position) << i;
        EXPECT_EQ(once.particles[i].size, drawn.particles[i].size) << i;
    }
}

constexpr ColourCase kColourCases[] = {
    {"GravityBothFixed", ParticleSystem::Mode::Gravity, {0, 0, 0, 0}},
    {"RadiusBothFixed", ParticleSystem::Mode::Radius, {0, 0, 0, 0}},
    {"GravityEndDrawn", ParticleSystem::Mode::Gravity, {0.25f, 0.5f, 0, 0.5f}},
};
INSTANTIATE_TEST_SUITE_P(Colours, ParticleColour, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
