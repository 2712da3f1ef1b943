// The table's decorations: the music, the cockroach that runs across now and then, the
// particle burst of a darba, and the reset of the effect sprites when a table is set up.

#include "table/ZMFunctions.h"

#include "base/ZMShared.h"
#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/audio_engine.h"
#include "engine/particle_presets.h"
#include "engine/user_default.h"
#include "table/ZMEffectSwitches.h"
#include "base/ZMCardZone.h"
#include "table/ZMFunctionsWidgets.h"
#include "base/ZMRandom.h"
#include "rules/decisions/music_track.h"

namespace {

// One computer play in 77 sends the cockroach across.
constexpr int kCockroachOdds = 77;
// Any single remainder from 0 to 76 gives the same odds: a draw of 84 leaves 7 and starts the run,
// a draw of 85 leaves 8 and does not.
constexpr int kCockroachDraw = 7;
constexpr float kCockroachFrameTime = 0.025f;
constexpr float kCockroachRunTime = 7.5f;

ZMShared& shared() { return *ZMShared::getInstance(); }

}  // namespace

void ZMFunctions::playMsc() {
    // Both the msceffects flag and the background music switch must be on. When either is off, or
    // no track path comes back below, the call changes nothing, so music already playing goes on.
    if (!msceffects || !ZMEffectSwitches::isEnableBgMusic()) return;
    const auto track = ronda::rules::musicTrackPath(ZMRandom::musicTrackDraw(), shared().soundExt);
    if (!track) return;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->playBackgroundMusic(*track, true);
    audio->setBackgroundMusicVolume(ZMEffectSwitches::getMusicVolume());
}

void ZMFunctions::animateCafards() {
    ZMShared& s = shared();
    if (!engine::UserDefault::getInstance()->getBoolForKey("cafardeffect", true)) return;
    if (ZMEffectSwitches::isCompetitionActive()) return;
    engine::Sprite* cockroach = s.cockroachSprite.get();
    // Visibility doubles as the "running" flag: it is set below and cleared by onCafardOver, so a
    // call during a run cannot stack a second set of actions on the sprite.
    if (!cockroach || cockroach->isVisible()) return;
    if (ZMRandom::cRand() % kCockroachOdds != kCockroachDraw) return;

    // The run starts 100 units beyond the right edge and ends 100 beyond the left. On a screen 800
    // wide that is 1000 units in 7.5 seconds, about 133 a second, sinking from 270 to 150.
    cockroach->setPosition(s.visibleWidth + 100, 270);
    cockroach->setVisible(true);
    std::vector<engine::Ref*> frames;
    for (const auto& frame : s.cockroachFrames) frames.push_back(frame.get());
    // This action has no end of its own; it runs beside the move until onCafardOver stops it.
    cockroach->runAction(engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::create(frames, kCockroachFrameTime, 2))));
    cockroach->runAction(engine::Sequence::create(engine::MoveTo::create(kCockroachRunTime, {-100, 150}),
                                                  engine::CallFunc::create([this] { onCafardOver(); })));
}

void ZMFunctions::onCafardOver() {
    engine::Sprite* cockroach = shared().cockroachSprite.get();
    if (!cockroach) return;
    cockroach->setVisible(false);
    // The repeating frame animation would otherwise keep running on the hidden sprite, and the
    // next run would add another on top of it.
    cockroach->stopAllActions();
}

void ZMFunctions::darbaEffect(ZMCardZone* zone) {
    // The burst is started after a delay by showFlight, whose target zone may be null.
    if (!zone) return;
    engine::ParticleExplosion* burst = engine::ParticleExplosion::createWithTotalParticles(100);
    burst->setEmitterMode(engine::ParticleSystem::Mode::Radius);
    burst->setRadialAccel(-70);
    burst->setTangentialAccel(5);
    // Particles start 40 to 60 units from the centre and all end at 50, so the burst reads as a
    // ring that tightens rather than a cloud that spreads.
    burst->setStartRadius(50);
    burst->setStartRadiusVar(10);
    burst->setEndRadius(50);
    burst->setEndRadiusVar(0);
    burst->setSpeed(100);
    burst->setLife(0.4f);
    burst->setStartColor({0.9f, 0.9f, 0.9f, 1});
    burst->setEndColor({1, 1, 1, 1});
    // With no colour variance every particle shares one fade, from light grey to white.
    burst->setStartColorVar({0, 0, 0, 0});
    burst->setEndColorVar({0, 0, 0, 0});
    burst->setPosition(zone->getZoneX(), zone->getZoneY());
    // No pointer to the burst is kept, so it has to take itself out of the tree once its particles
    // are gone.
    burst->setAutoRemoveOnFinish(true);
    ronda::widgets::moveToRootLayer(burst, 5, 0);
}

void ZMFunctions::cleanTagEffects() {
    ZMShared& s = shared();
    if (s.broomSprite) s.broomSprite->setVisible(false);
    if (s.cockroachSprite) s.cockroachSprite->setVisible(false);
    initStrNumbers();
}
