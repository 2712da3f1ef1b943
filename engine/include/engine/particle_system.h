#pragma once
// A particle system: a node that emits short-lived textured quads and moves them each frame.
//
// Two ways of moving particles:
//  - gravity mode: each particle leaves the source at an angle and speed and is pulled by the
//    gravity vector and by radial and tangential accelerations about the source;
//  - radius mode: each particle turns about the source at `rotatePerSecond` degrees while its
//    radius goes from the start radius to the end radius over its life.
// Values of the other mode may be set at any time; they are kept and have no effect.
//
// Particles live in the node's own space (they move with the node). Randomness comes from
// CRandom::process() (the C library generator's sequence), so a test that seeds it sees the
// same particles every run.
// The system follows virtual time: it is advanced by the scheduler's per-frame update while
// on stage, in internal steps of at most 1/60 s, so a long frame gives the same particles as
// many short ones. An auto-removing system of finite duration also has its end due as a
// timer, so that the harness's jumps from event to event reach its removal.
//
// Shaping and moving particles is deferred until they are looked at (drawn, listed, or a value
// that shapes or steers them changes): a new particle takes its draws but keeps only its life;
// the generator as it stood before a step's emission is kept, and a particle draws its values
// again from a copy of it when its place is first needed. Each step's length is noted, and a
// particle replays the steps it lived through, in order. Particles that die unseen are never
// shaped nor moved, as in a headless run; the ones that are seen get exactly the values and
// moves they would have had each step.

#include "engine/c_random.h"
#include "engine/node.h"
#include "engine/texture.h"

#include <cstdint>
#include <vector>

namespace engine {

// A colour with channels from 0 to 1, as particle colours are given.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4F&) const = default;
};

class ParticleSystem : public Node {
public:
    enum class Mode { Gravity, Radius };
    // A duration that never ends.
    static constexpr float DURATION_INFINITY = -1;
    // As the end size (or end radius): the same as the start value.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;

    // An empty system of room for `totalParticles` (at least 1): nothing is emitted until the
    // emission rate and life are set.
    static ParticleSystem* createWithTotalParticles(int totalParticles);
    // Public for subclasses' factories; use a create function, never the stack.
    ParticleSystem() = default;

    virtual bool initWithTotalParticles(int totalParticles);

    // --- life of the system ---
    // Seconds of emission; DURATION_INFINITY emits until stopSystem().
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    // Ends emission now; the living particles finish their lives.
    void stopSystem();
    // Starts again from no particles and no elapsed time.
    void resetSystem();
    bool isActive() const { return active_; }
    // Once emission has stopped and the last particle has died, the system removes itself
    // from its parent (with clean-up).
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    // --- emission ---
    void setTotalParticles(int total);
    int getTotalParticles() const { return totalParticles_; }
    int getParticleCount() const { return static_cast<int>(byEnd_.size()); }
    // Particles per second.
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmitterMode(Mode mode) {
        applyPendingMoves();
        mode_ = mode;
    }
    Mode getEmitterMode() const { return mode_; }

    // Where particles start, in the node's space, and how far from it they may start.
    void setSourcePosition(Vec2 position) {
        applyPendingMoves();
        sourcePosition_ = position;
    }
    Vec2 getSourcePosition() const { return sourcePosition_; }
    void setPosVar(Vec2 variance) { changeShaping(posVar_, variance); }
    Vec2 getPosVar() const { return posVar_; }

    // Seconds a particle lives (never below 0).
    void setLife(float life) { life_ = life; }
    float getLife() const { return life_; }
    void setLifeVar(float variance) { lifeVar_ = variance; }
    float getLifeVar() const { return lifeVar_; }

    // Degrees; 0 points right, 90 up.
    void setAngle(float degrees) { changeShaping(angle_, degrees); }
    float getAngle() const { return angle_; }
    void setAngleVar(float variance) { changeShaping(angleVar_, variance); }
    float getAngleVar() const { return angleVar_; }

    // Side of the square a particle is drawn in, in points.
    void setStartSize(float size) { changeShaping(startSize_, size); }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float variance) { changeShaping(startSizeVar_, variance); }
    float getStartSizeVar() const { return startSizeVar_; }
    void setEndSize(float size) { changeShaping(endSize_, size); }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float variance) { changeShaping(endSizeVar_, variance); }
    float getEndSizeVar() const { return endSizeVar_; }

    void setStartColor(const Color4F& color) { changeShaping(startColor_, color); }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& variance) { changeShaping(startColorVar_, variance); }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setEndColor(const Color4F& color) { changeShaping(endColor_, color); }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& variance) { changeShaping(endColorVar_, variance); }
    const Color4F& getEndColorVar() const { return endColorVar_; }

    // --- gravity mode ---
    void setGravity(Vec2 gravity) {
        applyPendingMoves();
        gravity_ = gravity;
    }
    Vec2 getGravity() const { return gravity_; }
    void setSpeed(float speed) { changeShaping(speed_, speed); }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float variance) { changeShaping(speedVar_, variance); }
    float getSpeedVar() const { return speedVar_; }
    void setRadialAccel(float accel) { changeShaping(radialAccel_, accel); }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float variance) { changeShaping(radialAccelVar_, variance); }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setTangentialAccel(float accel) { changeShaping(tangentialAccel_, accel); }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float variance) { changeShaping(tangentialAccelVar_, variance); }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }

    // --- radius mode ---
    void setStartRadius(float radius) { changeShaping(startRadius_, radius); }
    float getStartRadius() const { return startRadius_; }
    void setStartRadiusVar(float variance) { changeShaping(startRadiusVar_, variance); }
    float getStartRadiusVar() const { return startRadiusVar_; }
    void setEndRadius(float radius) { changeShaping(endRadius_, radius); }
    float getEndRadius() const { return endRadius_; }
    void setEndRadiusVar(float variance) { changeShaping(endRadiusVar_, variance); }
    float getEndRadiusVar() const { return endRadiusVar_; }
    void setRotatePerSecond(float degrees) { changeShaping(rotatePerSecond_, degrees); }
    float getRotatePerSecond() const { return rotatePerSecond_; }
    void setRotatePerSecondVar(float variance) { changeShaping(rotatePerSecondVar_, variance); }
    float getRotatePerSecondVar() const { return rotatePerSecondVar_; }

    // --- drawing ---
    // Null draws the built-in soft dot.
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }
    // A white dot fading out to its edge, shared by every system without a texture.
    static Texture* softDotTexture();

    // One living particle, as drawn: position in node space, colour, side of its square.
    struct ParticleView {
        Vec2 position;
        Color4F color;
        float size;
    };
    std::vector<ParticleView> particles() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;
    std::string describe() const override;

private:
    struct Particle {
        // Until shaped: where its draws are (the number of the emission it was part of, see
        // emissionStarts_, and the draws of that emission before its own), and its life then.
        std::uint32_t emission = 0, drawsBefore = 0;
        float life = 0;
        bool shaped = false;
        Vec2 origin;         // where it was emitted; radius mode turns about it
        Vec2 position;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        // gravity mode
        Vec2 direction;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
        // Index in pendingSteps_ of the first step this particle has not been moved by.
        std::size_t firstPendingStep = 0;
    };

    struct EmissionColors;

    // A value that shapes new particles: the ones not yet shaped take the old one first.
    template <typename T>
    void changeShaping(T& setting, const T& value) {
        applyPendingMoves();
        setting = value;
    }
    void step(float dt);
    // The draws a particle takes when emitted, its life's among them.
    std::uint32_t drawsPerParticle() const;
    void emitParticle(std::uint32_t drawsBefore, std::uint32_t draws);
    // Works out a particle's values from its draws, taken again from `draws`, with the settings
    // as they were at its emission.
    void shapeParticle(Particle& particle, const EmissionColors& colors, CRandom& draws) const;
    // Drops the particles whose time is up from particles_, keeping the others in order.
    void dropEndedParticles() const;
    void moveParticle(Particle& particle, float dt) const;
    // Shapes the living particles not yet shaped, and moves every one by the steps it has not
    // been moved by yet.
    void applyPendingMoves() const;
    // Drops the noted steps that no living particle still has to be moved by.
    void dropSettledSteps();
    // Drops the generator states that no particle still has to be shaped from.
    void dropUsedEmissionStarts();
    void clearEmissionStarts() const;

    int totalParticles_ = 1;
    // Mutable: the deferred moves are applied when a const reader looks at the particles.
    // Particles whose time is up may stay among them until someone looks at the particles or
    // they outnumber the living: dropping them one step at a time moved every later particle
    // at each step where one ended.
    mutable std::vector<Particle> particles_;
    // The seconds each particle has left, in the order of particles_: kept apart so that a
    // step ages them all in one tight pass. At 0 or below its time is up.
    mutable std::vector<float> timesToLive_;
    // The living particles (their places in particles_) in order of their time left, the
    // latest to end first. A step takes the same seconds off every particle and rounding keeps
    // their order, so the particles that end in a step are the last ones here.
    mutable std::vector<std::uint32_t> byEnd_;
    // Where each particle moves when the ended ones are dropped (kept to spare allocations).
    mutable std::vector<std::uint32_t> newPlaces_;
    // Lengths of the steps taken since the moves were last applied, oldest first.
    mutable std::vector<float> pendingSteps_;
    // The generator before each emission that particles not yet shaped were part of, oldest
    // first; the first is that of the emission numbered firstEmissionKept_.
    mutable std::vector<CRandom> emissionStarts_;
    mutable std::uint32_t firstEmissionKept_ = 0;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool autoRemoveOnFinish_ = false;

    float duration_ = DURATION_INFINITY;
    float emissionRate_ = 0;
    Mode mode_ = Mode::Gravity;
    Vec2 sourcePosition_, posVar_;
    float life_ = 0, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = START_SIZE_EQUAL_TO_END_SIZE, endSizeVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = START_RADIUS_EQUAL_TO_END_RADIUS, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
    RefPtr<Texture> texture_;
};

}  // namespace engine
