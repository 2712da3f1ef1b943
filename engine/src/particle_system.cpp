#include "engine/particle_system.h"

#include "engine/c_random.h"
#include "engine/image.h"
#include "engine/renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// The longest step a particle is moved in: longer frames are cut into steps of this length.
constexpr float kMaxStep = 1.0f / 60;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
const std::string kFinishKey = "particles.finish";
// Noted steps kept before the ones no particle needs any more are dropped, and the most kept
// at all: past that the moves are applied, so a system nobody looks at stays small.
constexpr std::size_t kSettledStepsKept = 256;
constexpr std::size_t kMostPendingSteps = 4096;
// The same for the generator states kept for the particles not yet shaped (128 bytes each).
constexpr std::size_t kEmissionStartsKept = 64;
constexpr std::size_t kMostEmissionStarts = 512;
// The steps a burst of a tenth of a second emits in, and one more.
constexpr std::size_t kBurstEmissions = 8;

// A draw of the C library generator as a value uniform in [-1, 1]: the draw over RAND_MAX as a
// float (2^31), times 2, minus 1. Scaling by powers of two is exact here, so the one product by
// 2^-30 gives the same floats as the division and the doubling.
static_assert(static_cast<float>(CRandom::kMax) == 0x1p31f);
float minus1To1(int draw) { return static_cast<float>(draw) * 0x1p-30f - 1.0f; }

float nextMinus1To1(CRandom& draws) { return minus1To1(draws.next()); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A colour takes one draw per channel, in the order r, g, b, a.
constexpr std::size_t kColorDraws = 4;

Color4F randomColor(const Color4F& base, const Color4F& variance, CRandom& draws) {
    const float r = clamp01(base.r + variance.r * nextMinus1To1(draws));
    const float g = clamp01(base.g + variance.g * nextMinus1To1(draws));
    const float b = clamp01(base.b + variance.b * nextMinus1To1(draws));
    const float a = clamp01(base.a + variance.a * nextMinus1To1(draws));
    return {r, g, b, a};
}

// Whether base + variance * draw is base itself whatever the draw: a variance of 0 adds a zero,
// which changes no base but -0 (a draw of one sign makes it +0) and a signalling NaN (quietened).
bool drawLeavesBase(float base, float variance) {
    return variance == 0 && !std::isnan(base) && !(base == 0 && std::signbit(base));
}

// The colour every draw gives from `base` and `variance`, if they leave no channel to chance.
std::optional<Color4F> colorOfEveryDraw(const Color4F& base, const Color4F& variance) {
    if (!drawLeavesBase(base.r, variance.r) || !drawLeavesBase(base.g, variance.g) ||
        !drawLeavesBase(base.b, variance.b) || !drawLeavesBase(base.a, variance.a))
        return std::nullopt;
    return Color4F{clamp01(base.r), clamp01(base.g), clamp01(base.b), clamp01(base.a)};
}

// A particle's colour: from its draws, or the one every draw gives.
Color4F drawColor(const std::optional<Color4F>& everyDraw, const Color4F& base, const Color4F& variance,
                  CRandom& draws) {
    if (!everyDraw) return randomColor(base, variance, draws);
    draws.discard(kColorDraws);
    return *everyDraw;
}

std::uint8_t toByte(float channel) { return static_cast<std::uint8_t>(std::lround(clamp01(channel) * 255.0f)); }

}  // namespace

// What the particles shaped together share: the settings cannot change meanwhile.
struct ParticleSystem::EmissionColors {
    std::optional<Color4F> start, end;  // the colour every draw gives, where there is one
};

ParticleSystem* ParticleSystem::createWithTotalParticles(int totalParticles) {
    auto* system = new ParticleSystem();
    if (!system->initWithTotalParticles(totalParticles)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithTotalParticles(int totalParticles) {
    setTotalParticles(totalParticles);
    // Room for the steps of a short burst's whole life and the states of its emissions, which
    // would otherwise grow step by step.
    pendingSteps_.reserve(kSettledStepsKept);
    emissionStarts_.reserve(kBurstEmissions);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void ParticleSystem::setTotalParticles(int total) {
    totalParticles_ = std::max(1, total);
    if (getParticleCount() > totalParticles_) {
        dropEndedParticles();
        particles_.resize(totalParticles_);
        timesToLive_.resize(totalParticles_);
        std::erase_if(byEnd_, [&](std::uint32_t place) { return place >= particles_.size(); });
    }
    particles_.reserve(totalParticles_);
    timesToLive_.reserve(totalParticles_);
    byEnd_.reserve(totalParticles_);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
    timesToLive_.clear();
    byEnd_.clear();
    pendingSteps_.clear();
    clearEmissionStarts();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
    if (autoRemoveOnFinish_ && active_ && duration_ >= 0) {
        // The moment the last particle has surely died is due like a timer, so that jumping
        // from event to event reaches the removal too; the frame's update removes the system.
        const float lastEmission = std::max(0.0f, duration_ - elapsed_) + kMaxStep;
        scheduleOnce([](float) {}, lastEmission + life_ + std::abs(lifeVar_), kFinishKey);
    }
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    for (float remaining = dt; remaining > 1e-6f;) {
        const float step = std::min(remaining, kMaxStep);
        this->step(step);
        remaining -= step;
        if (!active_ && getParticleCount() == 0) break;
    }
    if (autoRemoveOnFinish_ && !active_ && getParticleCount() == 0 && getParent()) {
        // Kept alive to the end of the frame: this call runs inside the node's own update.
        retain();
        removeFromParentAndCleanup(true);
        autorelease();
    }
}

void ParticleSystem::step(float dt) {
    if (active_ && emissionRate_ > 0) {
        const float interval = 1.0f / emissionRate_;
        if (getParticleCount() < totalParticles_) emitCounter_ += dt;
        if (getParticleCount() < totalParticles_ && emitCounter_ > interval) {
            // The generator as it stands, for the particles to draw their values again from.
            emissionStarts_.push_back(CRandom::process());
            const std::uint32_t draws = drawsPerParticle();
            std::uint32_t drawsBefore = 0;
            do {
                emitParticle(drawsBefore, draws);
                drawsBefore += draws;
                emitCounter_ -= interval;
            } while (getParticleCount() < totalParticles_ && emitCounter_ > interval);
        }
    }
    if (active_) {
        elapsed_ += dt;
        if (duration_ >= 0 && elapsed_ > duration_) stopSystem();
    }
    // Every particle alive after this step is moved by it (the ones emitted just now too);
    // the move itself waits until the particle is looked at.
    pendingSteps_.push_back(dt);
    for (float& left : timesToLive_) left -= dt;
    while (!byEnd_.empty() && timesToLive_[byEnd_.back()] <= 0) byEnd_.pop_back();
    if (particles_.size() > 2 * byEnd_.size()) dropEndedParticles();
    // Below kSettledStepsKept noted steps there is nothing to drop while particles live.
    if (getParticleCount() == 0 || pendingSteps_.size() >= kSettledStepsKept) dropSettledSteps();
    if (emissionStarts_.size() >= kEmissionStartsKept) dropUsedEmissionStarts();
}

void ParticleSystem::dropEndedParticles() const {
    if (particles_.size() == byEnd_.size()) return;
    newPlaces_.resize(particles_.size());
    std::uint32_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        if (timesToLive_[i] <= 0) continue;
        if (kept != i) {
            particles_[kept] = particles_[i];
            timesToLive_[kept] = timesToLive_[i];
        }
        newPlaces_[i] = kept++;
    }
    particles_.resize(kept);
    timesToLive_.resize(kept);
    for (std::uint32_t& place : byEnd_) place = newPlaces_[place];
}

void ParticleSystem::applyPendingMoves() const {
    dropEndedParticles();
    // A particle not yet shaped was emitted in a step still noted.
    if (pendingSteps_.empty()) return;
    std::optional<EmissionColors> colors;  // worked out for the first particle to shape
    // The particles of one emission follow each other: they draw again from one copy of the
    // generator, taken from its state before the emission, moved on past the ended ones.
    std::optional<CRandom> draws;
    std::uint32_t emission = 0, drawsTaken = 0;
    const std::uint32_t perParticle = drawsPerParticle();
    for (Particle& particle : particles_) {
        if (!particle.shaped) {
            if (!colors)
                colors = EmissionColors{colorOfEveryDraw(startColor_, startColorVar_),
                                        colorOfEveryDraw(endColor_, endColorVar_)};
            if (!draws || particle.emission != emission) {
                assert(particle.emission >= firstEmissionKept_ &&
                       particle.emission - firstEmissionKept_ < emissionStarts_.size());
                draws.emplace(emissionStarts_[particle.emission - firstEmissionKept_]);
                emission = particle.emission;
                drawsTaken = 0;
            }
            draws->discard(particle.drawsBefore - drawsTaken);
            shapeParticle(particle, *colors, *draws);
            drawsTaken = particle.drawsBefore + perParticle;
        }
        for (std::size_t i = particle.firstPendingStep; i < pendingSteps_.size(); ++i)
            moveParticle(particle, pendingSteps_[i]);
        particle.firstPendingStep = 0;
    }
    pendingSteps_.clear();
    clearEmissionStarts();  // every living particle is shaped
}

void ParticleSystem::dropSettledSteps() {
    if (getParticleCount() == 0) {
        // Nothing is left to move: what ended goes with the steps.
        particles_.clear();
        timesToLive_.clear();
        pendingSteps_.clear();
        clearEmissionStarts();
        return;
    }
    if (pendingSteps_.size() >= kMostPendingSteps) {
        applyPendingMoves();
        return;
    }
    // Particles are kept in the order they were emitted, so the first one needs the most steps
    // (an ended one first at most keeps a few more).
    const std::size_t unneeded = particles_.front().firstPendingStep;
    if (unneeded < kSettledStepsKept) return;
    pendingSteps_.erase(pendingSteps_.begin(), pendingSteps_.begin() + static_cast<std::ptrdiff_t>(unneeded));
    for (Particle& particle : particles_) particle.firstPendingStep -= unneeded;
}

void ParticleSystem::clearEmissionStarts() const {
    emissionStarts_.clear();
    firstEmissionKept_ = 0;
}

void ParticleSystem::dropUsedEmissionStarts() {
    // The particles not yet shaped follow the shaped ones, in the order they were emitted: the
    // first of them was part of the oldest emission still needed.
    const auto firstUnshaped = std::partition_point(particles_.begin(), particles_.end(),
                                                    [](const Particle& particle) { return particle.shaped; });
    const std::uint32_t unneeded = firstUnshaped == particles_.end()
                                       ? static_cast<std::uint32_t>(emissionStarts_.size())
                                       : firstUnshaped->emission - firstEmissionKept_;
    if (unneeded >= kEmissionStartsKept / 2) {
        emissionStarts_.erase(emissionStarts_.begin(), emissionStarts_.begin() + unneeded);
        firstEmissionKept_ += unneeded;
    }
    // A particle long unshaped keeps every later emission's: shaping them all lets them go.
    if (emissionStarts_.size() >= kMostEmissionStarts) applyPendingMoves();
}

std::uint32_t ParticleSystem::drawsPerParticle() const {
    // The start's x and y, the life, the two colours, the start size, the end size if it has
    // one, the angle, and the mode's own: the order in which shapeParticle() takes them.
    return 2 + 1 + 2 * kColorDraws + 1 + (endSize_ != START_SIZE_EQUAL_TO_END_SIZE ? 1 : 0) + 1 +
           (mode_ == Mode::Gravity ? 3 : 2 + (endRadius_ != START_RADIUS_EQUAL_TO_END_RADIUS ? 1 : 0));
}

void ParticleSystem::emitParticle(std::uint32_t drawsBefore, std::uint32_t draws) {
    // Made in place: a copy of the whole record cost as much as a few draws.
    const auto place = static_cast<std::uint32_t>(particles_.size());
    Particle& p = particles_.emplace_back();
    // Of its draws only the life is needed now: its end decides the count.
    CRandom& random = CRandom::process();
    random.discard(2);
    const float timeToLive = std::max(0.0f, life_ + lifeVar_ * nextMinus1To1(random));
    random.discard(draws - 3);
    p.emission = firstEmissionKept_ + static_cast<std::uint32_t>(emissionStarts_.size() - 1);
    p.drawsBefore = drawsBefore;
    p.life = timeToLive;
    p.firstPendingStep = pendingSteps_.size();  // the step being taken, noted after emission
    // In its place among the living by its time left, after those that end no sooner: the
    // end or the front at once when it ends soonest (a particle of no life) or latest (when
    // every particle lives as long).
    if (byEnd_.empty() || timeToLive <= timesToLive_[byEnd_.back()]) {
        byEnd_.push_back(place);
    } else if (timeToLive >= timesToLive_[byEnd_.front()]) {
        byEnd_.insert(byEnd_.begin(), place);
    } else {
        byEnd_.insert(std::partition_point(byEnd_.begin(), byEnd_.end(),
                                           [&](std::uint32_t other) { return timesToLive_[other] >= timeToLive; }),
                      place);
    }
    timesToLive_.push_back(timeToLive);
}

void ParticleSystem::shapeParticle(Particle& p, const EmissionColors& colors, CRandom& draws) const {
    p.origin = {sourcePosition_.x + posVar_.x * nextMinus1To1(draws), sourcePosition_.y + posVar_.y * nextMinus1To1(draws)};
    p.position = p.origin;
    draws.discard(1);  // its life, known from its emission
    const float life = p.life > 0 ? p.life : 1;  // a particle of no life never changes

    p.color = drawColor(colors.start, startColor_, startColorVar_, draws);
    const Color4F end = drawColor(colors.end, endColor_, endColorVar_, draws);
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};

    p.size = std::max(0.0f, startSize_ + startSizeVar_ * nextMinus1To1(draws));
    if (endSize_ != START_SIZE_EQUAL_TO_END_SIZE) {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * nextMinus1To1(draws));
        p.deltaSize = (endSize - p.size) / life;
    }

    const float angle = (angle_ + angleVar_ * nextMinus1To1(draws)) * kDegreesToRadians;
    if (mode_ == Mode::Gravity) {
        const float speed = speed_ + speedVar_ * nextMinus1To1(draws);
        p.direction = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = radialAccel_ + radialAccelVar_ * nextMinus1To1(draws);
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * nextMinus1To1(draws);
    } else {
        const float startRadius = startRadius_ + startRadiusVar_ * nextMinus1To1(draws);
        const float endRadius = endRadius_ == START_RADIUS_EQUAL_TO_END_RADIUS
                                    ? startRadius
                                    : endRadius_ + endRadiusVar_ * nextMinus1To1(draws);
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * nextMinus1To1(draws)) * kDegreesToRadians;
        p.position = p.origin + Vec2{std::cos(angle), std::sin(angle)} * p.radius;
    }
    p.shaped = true;
}

void ParticleSystem::moveParticle(Particle& p, float dt) const {
    if (mode_ == Mode::Gravity) {
        // Radial pulls act along the line from the source; tangential ones across it.
        const Vec2 fromSource = p.position - sourcePosition_;
        const float distance = fromSource.length();
        const Vec2 radial = distance > 0 ? fromSource * (1.0f / distance) : Vec2{};
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = gravity_ + radial * p.radialAccel + tangential * p.tangentialAccel;
        p.direction = p.direction + accel * dt;
        p.position = p.position + p.direction * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.position = p.origin + Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
    }
    p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
               p.color.a + p.deltaColor.a * dt};
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
}

std::vector<ParticleSystem::ParticleView> ParticleSystem::particles() const {
    applyPendingMoves();
    std::vector<ParticleView> views;
    views.reserve(particles_.size());
    for (const Particle& p : particles_)
        views.push_back(ParticleView{
            p.position, Color4F{clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b), clamp01(p.color.a)}, p.size});
    return views;
}

Texture* ParticleSystem::softDotTexture() {
    static RefPtr<Texture> dot = [] {
        constexpr int kSide = 32;
        SurfacePtr image = createImage(kSide, kSide);
        auto* bytes = static_cast<std::uint8_t*>(image->pixels);
        const float centre = kSide / 2.0f;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / centre;
                const float falloff = d < 1 ? (1 - d * d) * (1 - d * d) : 0;
                std::uint8_t* px = bytes + y * image->pitch + x * 4;
                px[0] = px[1] = px[2] = 255;
                px[3] = toByte(falloff);
            }
        return RefPtr<Texture>(Texture::create(std::move(image)));
    }();
    return dot.get();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
    applyPendingMoves();
    Texture* texture = texture_ ? texture_.get() : softDotTexture();
    const float opacity = getDisplayedOpacity() / 255.0f;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        const float half = p.size / 2;
        const float left = p.position.x - half, right = p.position.x + half;
        const float bottom = p.position.y - half, top = p.position.y + half;
        // Texture coordinates run downwards from the image's top row.
        const Quad quad{{{left, bottom}, {0, 1}}, {{right, bottom}, {1, 1}}, {{right, top}, {1, 0}}, {{left, top}, {0, 0}}};
        const Color4B color{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a * opacity)};
        renderer.drawQuad(getGlobalZOrder(), world, quad, texture, color);
    }
}

std::string ParticleSystem::describe() const {
    return fmt::format("particles={}/{}{}", getParticleCount(), totalParticles_, active_ ? " active" : "");
}

}  // namespace engine
