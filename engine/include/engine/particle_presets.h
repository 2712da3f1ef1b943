#pragma once
// Ready-made particle systems. Each fills in every parameter, so a caller sets only the few
// it cares about on top.

#include "engine/particle_system.h"

namespace engine {

// Drops falling from a line across the top of the visible area, for as long as it runs.
class ParticleRain : public ParticleSystem {
public:
    static ParticleRain* create();                                // 1000 particles
    static ParticleRain* createWithTotalParticles(int totalParticles);
    bool initWithTotalParticles(int totalParticles) override;
};

// A short burst from one point (radius mode, drawn with the soft dot), centred on the
// visible area until placed.
class ParticleExplosion : public ParticleSystem {
public:
    static ParticleExplosion* create();                           // 700 particles
    static ParticleExplosion* createWithTotalParticles(int totalParticles);
    bool initWithTotalParticles(int totalParticles) override;
};

}  // namespace engine
