// Particle systems: emission on virtual time, the end of a system, the presets, and drawing.

#include "engine_fixture.h"
#include "render_fixture.h"

#include "engine/c_random.h"
#include "engine/particle_presets.h"
#include "engine/particle_system.h"
#include "engine/scene.h"

namespace engine::test {
namespace {

using ParticleTest = EngineTest;

// Ten particles a second, each living `life` seconds, straight up at 100 points a second.
ParticleSystem* makeFountain(float duration, float life) {
    // At most 50 particles live at once. A caller that wants the full ten a second must keep 10 *
    // life under that: a life of 2 s has about 20 alive, 5 s would reach the limit.
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(50);
    system->setDuration(duration);
    system->setEmissionRate(10);
    system->setLife(life);
    system->setAngle(90);
    system->setSpeed(100);
    system->setStartSize(4);
    return system;
}

TEST_F(ParticleTest, EmitsOnlyOnStageAndAsVirtualTimePasses) {
    ParticleSystem* system = makeFountain(ParticleSystem::DURATION_INFINITY, 10);
    // The holder is in no scene yet, so its child gets no time and the second below must emit
    // nothing.
    RefPtr<Node> holder = Node::create();
    holder->addChild(system);
    harness.advance(1);
    EXPECT_EQ(system->getParticleCount(), 0) << "off stage";

    scene->addChild(holder);
    harness.advance(0);
    EXPECT_EQ(system->getParticleCount(), 0) << "no time has passed";
    // At ten a second 0.55 s is worth 5.5 particles. Stopping halfway between two emissions keeps
    // a rounding error from changing the count of 5.
    harness.advance(0.55);
    ASSERT_EQ(system->getParticleCount(), 5);
    // The oldest left 0.45 s ago at 100 points a second.
    EXPECT_NEAR(system->particles().front().position.y, 45, 1.0);
    // Particles are listed from oldest to newest. The last one was emitted at 0.5 s, so it is 0.05
    // s old and has risen 5 points.
    EXPECT_NEAR(system->particles().back().position.y, 5, 1.0);
}

class ParticleDrive : public EngineTest, public ::testing::WithParamInterface<Drive> {};

TEST_P(ParticleDrive, OneLongFrameGivesTheSameParticlesAsManyShortOnes) {
    // Each run seeds the generator again, so the angles and speeds drawn are the same in both and
    // only the way time is cut up can tell them apart. The system is taken off the scene at the
    // end so that the next run has the scene to itself.
    auto run = [&](Drive how) {
        CRandom::process().seed(11);
        ParticleSystem* system = makeFountain(ParticleSystem::DURATION_INFINITY, 2);
        system->setAngleVar(40);
        system->setSpeedVar(30);
        system->setGravity({0, -50});
        scene->addChild(system);
        harness.advance(0);
        drive(how, 1.25);
        auto particles = system->particles();
        system->removeFromParent();
        return particles;
    };
    // The reference is driven in frames too, so the Frames case checks that a run can be repeated
    // and the OneStep case does the real comparison.
    const auto reference = run(Drive::Frames);
    const auto particles = run(GetParam());
    // 1.25 s at ten a second is 12.5, hence 12 particles; with a life of 2 s none has died yet.
    ASSERT_EQ(reference.size(), 12u);
    ASSERT_EQ(particles.size(), reference.size());
    for (std::size_t i = 0; i < particles.size(); ++i) {
        // Half a point is allowed because the same motion is added up in steps of different
        // lengths.
        EXPECT_NEAR(particles[i].position.x, reference[i].position.x, 0.5) << i;
        EXPECT_NEAR(particles[i].position.y, reference[i].position.y, 0.5) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, ParticleDrive, ::testing::Values(Drive::Frames, Drive::OneStep),
                         [](const auto& info) { return driveName(info.param); });

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    // Position and colour both vary here, so a change in the draws shows in either. 0.35 s at ten
    // a second gives 3 particles.
    auto run = [&](unsigned seed) {
        CRandom::process().seed(seed);
        ParticleSystem* system = makeFountain(ParticleSystem::DURATION_INFINITY, 5);
        system->setPosVar({50, 50});
        system->setStartColorVar({0.5f, 0.5f, 0.5f, 0});
        scene->addChild(system);
        harness.advance(0);
        harness.advance(0.35);
        auto particles = system->particles();
        system->removeFromParent();
        return particles;
    };
    const auto first = run(3), again = run(3), other = run(4);
    ASSERT_EQ(first.size(), 3u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared exactly, without a tolerance: the same draws and the same steps must give the
        // very same floats.
        EXPECT_EQ(first[i].position, again[i].position);
        EXPECT_EQ(first[i].color, again[i].color);
    }
    // A different seed must move the particle, or the equality above could come from variances
    // that were never applied.
    EXPECT_NE(first[0].position, other[0].position);
}

// Both times count from the start and lie on either side of duration + 0.5 s, when the last
// particle dies: 1.4 and 1.6 around 1.5, or 2.3 and 10 around 2.5.
struct EndCase {
    const char* name;
    bool autoRemove;
    float duration;
    double stillThereAt;  // the last particle is still alive
    double goneAt;        // and has died
    bool oneFrame;        // the time between in one frame
};

class ParticleEnd : public EngineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ParticleEnd, RemovesItselfOnlyAfterEmissionStopsAndTheLastParticleDies) {
    const EndCase& c = GetParam();
    // Emission stops at the duration; the last particle, emitted then, lives 0.5 s more.
    RefPtr<ParticleSystem> system = makeFountain(c.duration, 0.5f);
    system->setAutoRemoveOnFinish(c.autoRemove);
    scene->addChild(system);
    harness.advance(0);

    harness.advance(c.stillThereAt);
    EXPECT_EQ(system->getParent(), scene);
    EXPECT_GT(system->getParticleCount(), 0);
    // Emission is already over here while particles are still alive, so being inactive alone must
    // not remove the system.
    EXPECT_FALSE(system->isActive());

    const double rest = c.goneAt - c.stillThereAt;
    // The second argument is the length of a frame. In the long case a single frame of 7.7 s runs
    // from 2.3 to 10, so the last death and the removal both have to come out of one update.
    harness.advance(rest, c.oneFrame ? rest : 1.0 / 60);
    EXPECT_EQ(system->getParticleCount(), 0);
    // A removed system has no parent left, and the RefPtr held by the test is what keeps it
    // readable here.
    EXPECT_EQ(system->getParent(), c.autoRemove ? nullptr : scene);
    EXPECT_EQ(system->isRunning(), !c.autoRemove);
}

const EndCase kEndCases[] = {
    {"AutoRemove", true, 1.0f, 1.4, 1.6, false},
    {"AutoRemoveInOneLongFrame", true, 2.0f, 2.3, 10.0, true},
    {"KeptWithoutAutoRemove", false, 1.0f, 1.4, 1.6, false},
};
INSTANTIATE_TEST_SUITE_P(Ends, ParticleEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, JumpingFromEventToEventReachesTheRemoval) {
    RefPtr<ParticleSystem> system = makeFountain(1.0f, 0.5f);
    system->setLifeVar(0.25f);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    harness.advance(0);
    // Runs until no event is left. It can run dry because the duration is finite and the system
    // leaves the scene when it is done.
    while (harness.advanceToNextEvent()) {}
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(system->getParticleCount(), 0);
    // The latest possible death is 1.0 s of emission plus a life of 0.5 + 0.25 s, so 1.75 s; the
    // other 0.05 s is slack for the step on which it is noticed.
    EXPECT_LE(harness.now(), 1.0 + 0.5 + 0.25 + 0.05) << "not long after the last particle died";
}

TEST_F(ParticleTest, AnEndlessSystemNeverRemovesItself) {
    RefPtr<ParticleSystem> system = makeFountain(ParticleSystem::DURATION_INFINITY, 0.5f);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    harness.advance(0);
    harness.advance(30, 0.5);
    EXPECT_EQ(system->getParent(), scene);
    EXPECT_TRUE(system->isActive());

    // Stopping ends the emission without dropping the living. They have at most 0.5 s left, so
    // after 0.6 s the automatic removal must have happened for an endless system too.
    system->stopSystem();
    harness.advance(0.6);
    EXPECT_EQ(system->getParent(), nullptr);
}

// The system is never put on the scene; the test calls update itself and so controls the length of
// each step.
TEST_F(ParticleTest, EachParticleEndsAtTheStepItsOwnTimeRunsOut) {
    // Whenever there is room a particle is emitted with the life set at that moment (later
    // ones often shorter than earlier ones, some of none), told apart by its size; steps of
    // uneven lengths, the room growing and once shrinking. The model ages each one alone and
    // drops it at once.
    RefPtr<ParticleSystem> system = ParticleSystem::createWithTotalParticles(1);
    // Even the shortest step, 0.001 s, is worth about 100 emissions, far more than the room ever
    // needs (23 at most), so each update fills all the free places.
    system->setEmissionRate(1e5f);
    struct Aged {
        float size, left;
    };
    std::vector<Aged> model;
    const float lives[] = {0.05f, 0.01f, 0.2f, 0.0f, 0.03f, 1.0f / 60, 0.12f, 0.01f, 0.07f, 0.004f};
    const float steps[] = {1.0f / 60, 0.01f, 0.004f, 1.0f / 60, 0.01f, 0.0125f, 0.001f};
    // Ten lives and seven steps have no common factor, so 80 rounds bring every entry of one
    // together with every entry of the other.
    for (int i = 0; i < 80; ++i) {
        SCOPED_TRACE(i);
        const float life = lives[i % std::size(lives)], size = static_cast<float>(i + 1);
        system->setLife(life);
        system->setStartSize(size);
        int room = system->getTotalParticles();
        if (i % 4 == 0) room += 2;
        // By round 40 the room has grown from 1 to 23. Cutting it to 3 forces living particles
        // out, after which it grows by two every fourth round again.
        if (i == 41) room = 3;
        system->setTotalParticles(room);
        // Shrinking drops the newest, at the back, and keeps the oldest.
        if (model.size() > static_cast<std::size_t>(room)) model.resize(static_cast<std::size_t>(room));

        const float dt = steps[i % std::size(steps)];
        while (model.size() < static_cast<std::size_t>(room)) model.push_back({size, life});
        // A new particle ages by the whole step in which it is emitted, so one with a life of 0.01
        // s never survives a step of 1/60 s. A life equal to the step leaves exactly 0 and counts
        // as dead, as does a life of none.
        for (Aged& particle : model) particle.left -= dt;
        std::erase_if(model, [](const Aged& particle) { return particle.left <= 0; });
        system->update(dt);

        ASSERT_EQ(system->getParticleCount(), static_cast<int>(model.size()));
        if (i % 5 != 4) continue;  // looked at only now and then, as a headless table never looks
        std::vector<float> expected, sizes;
        for (const Aged& particle : model) expected.push_back(particle.size);
        for (const auto& particle : system->particles()) sizes.push_back(particle.size);
        // The order is compared as well as the sizes: the survivors must stay in the order of
        // their emission when others die between them.
        ASSERT_EQ(sizes, expected);
    }
    EXPECT_GT(system->getParticleCount(), 3) << "the room grew again after it shrank";
}

TEST_F(ParticleTest, RainFallsFromAcrossTheTopWithTheGamesSettings) {
    CRandom::process().seed(5);
    RefPtr<ParticleRain> rain = ParticleRain::createWithTotalParticles(50);
    // With a variance of 240 around x = 240 the drops start anywhere from 0 to 480, all at height
    // 320.
    EXPECT_EQ(rain->getPosition(), (Vec2{240, 320}));
    EXPECT_EQ(rain->getPosVar(), (Vec2{240, 0}));
    EXPECT_EQ(rain->getEmitterMode(), ParticleSystem::Mode::Gravity);

    // What the result dialog sets on top.
    rain->setDuration(10);
    rain->setEmissionRate(10);
    rain->setAutoRemoveOnFinish(true);
    rain->setStartSize(15);
    rain->setStartColor({0, 1, 155 / 255.0f, 1});
    // Equal start and end colours without variance give each drop one colour at any age, which
    // allows the exact comparison below.
    rain->setEndColor(rain->getStartColor());
    rain->setStartColorVar({0, 0, 0, 0});
    rain->setEndColorVar({0, 0, 0, 0});
    scene->addChild(rain);
    harness.advance(0);

    // Fifty drops have been emitted by 5.05 s. The one from 0.5 s died at 5.0 and the one from 0.6
    // s lives until 5.1, which leaves 45.
    harness.advance(5.05);
    const auto drops = rain->particles();
    ASSERT_EQ(drops.size(), 45u) << "the first five have lived their 4.5 s";
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& drop : drops) {
        EXPECT_LT(drop.position.y, 0) << "below the emitter, which sits on the top edge";
        EXPECT_EQ(drop.color, (Color4F{0, 1, 155 / 255.0f, 1}));
        minX = std::min(minX, drop.position.x), maxX = std::max(maxX, drop.position.x);
    }
    EXPECT_GT(maxX - minX, 300) << "spread across the width";

    // Now at 10.25 s, just past the duration of 10; the last drops live until about 14.5 s, well
    // before the final check at 20.25.
    harness.advance(5.2);
    EXPECT_FALSE(rain->isActive());
    EXPECT_EQ(rain->getParent(), scene) << "drops still falling";
    harness.advance(10);
    EXPECT_EQ(rain->getParent(), nullptr);
}

TEST_F(ParticleTest, ExplosionTakesGravityValuesInRadiusModeAndBurstsOnce) {
    CRandom::process().seed(9);
    RefPtr<ParticleExplosion> burst = ParticleExplosion::createWithTotalParticles(100);
    EXPECT_EQ(burst->getEmitterMode(), ParticleSystem::Mode::Radius);
    EXPECT_EQ(burst->getTexture(), ParticleSystem::softDotTexture());
    // Two null textures would pass the comparison above as well, so this check is needed beside
    // it.
    ASSERT_NE(burst->getTexture(), nullptr);

    // What the darba burst sets on top, gravity-mode values included.
    burst->setEmitterMode(ParticleSystem::Mode::Radius);
    burst->setRadialAccel(-70);
    burst->setTangentialAccel(5);
    burst->setStartRadius(50);
    burst->setStartRadiusVar(10);
    burst->setEndRadius(50);
    burst->setEndRadiusVar(0);
    // If this were applied in radius mode, 0.2 s would carry a spark 20 points, from 50 out to 70
    // and past the limit checked below.
    burst->setSpeed(100);
    burst->setLife(0.4f);
    burst->setLifeVar(0);
    burst->setStartColor({0.9f, 0.9f, 0.9f, 1});
    burst->setEndColor({1, 1, 1, 1});
    burst->setStartColorVar({0, 0, 0, 0});
    burst->setEndColorVar({0, 0, 0, 0});
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(100, 80);
    scene->addChild(burst, 0);
    harness.advance(0);

    harness.advance(0.2);
    const auto sparks = burst->particles();
    EXPECT_GT(sparks.size(), 90u);
    for (const auto& spark : sparks) {
        // Radius mode: each spark keeps its own distance from the centre, whatever the pulls.
        const float radius = spark.position.length();
        EXPECT_GE(radius, 39.9f);
        EXPECT_LE(radius, 60.1f);
    }
    // At 0.55 s the sparks, which live 0.4 s, are all dead and the burst must have removed itself.
    harness.advance(0.35);
    EXPECT_EQ(burst->getParent(), nullptr);
}

class ParticleDrawing : public render_test::RenderTest {};

TEST_F(ParticleDrawing, EachParticleIsASquareOfItsSizeAndColourAtItsPlace) {
    RefPtr<Node> root = Node::create();
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(1);
    // One white pixel, so that the colour drawn is the particle's own.
    system->setTexture(render_test::makeTexture(1, 1, {{255, 255, 255, 255}}));
    system->setEmissionRate(100);
    system->setLife(10);
    system->setStartSize(20);
    system->setStartColor({1, 0, 0, 1});
    system->setEndColor({1, 0, 0, 1});
    system->setPosition(100, 60);
    root->addChild(system);
    // 0.05 s at 100 a second is worth five particles, but the system has room for one.
    system->update(0.05f);  // off stage: moved by hand
    ASSERT_EQ(system->getParticleCount(), 1);

    draw(*root);
    // Centred on (100, 60) in points, y up; pixels run down from the top of the 320-pixel frame.
    EXPECT_EQ(inkOf({255, 0, 0}), filled(90, 250, 20, 20));
}

TEST_F(ParticleDrawing, WithoutATextureParticlesAreSoftDots) {
    RefPtr<Node> root = Node::create();
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(1);
    system->setEmissionRate(100);
    system->setLife(10);
    system->setStartSize(40);
    system->setPosition(100, 100);
    root->addChild(system);
    system->update(0.05f);

    draw(*root);
    // The dot has a radius of 20 around pixel (100, 220). The second point is 16 away, inside the
    // faded edge; the third is 19 off both ways, about 27 away, within the particle's square but
    // outside the dot.
    const render_test::Rgba centre = at(100, 220), nearEdge = at(100, 236), corner = at(81, 201);
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(nearEdge.r, centre.r / 2);
    EXPECT_GT(nearEdge.r, 0);
    EXPECT_EQ(corner.r, 0);
}

}  // namespace
}  // namespace engine::test
