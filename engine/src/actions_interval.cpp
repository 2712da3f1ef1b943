/*
 * Animates a node's properties over a duration: start reads the node's present value, and update
 * blends from it towards the goal by the progress that ActionInterval works out from the time.
 * Because the value is read at start and not at creation, a step in a sequence carries on from
 * where the step before left the node, and a repeated action reads it afresh on each pass.
 */
#include "engine/actions_interval.h"

#include "engine/node.h"

#include <cmath>

namespace engine {
namespace {

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

std::uint8_t opacityAt(float from, std::uint8_t to, float progress) {
    // Rounded before the cast, which by itself would cut off the fraction.
    return static_cast<std::uint8_t>(roundChannel(lerpTo(from, to, progress)));
}

}  // namespace

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    from_ = target->getPosition();
}

void MoveTo::update(float progress) {
    target_->setPosition(lerpTo(from_.x, to_.x, progress), lerpTo(from_.y, to_.y, progress));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::start(Node* target, double time, ActionRunState* run) {
    MoveTo::start(target, time, run);
    // The goal depends on from_, so the base start must run first. From x = 100 with a delta of 20
    // the goal is 120; repeated, the next pass goes from 120 to 140.
    to_ = from_ + delta_;
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float progress) {
    target_->setScale(lerpTo(fromX_, toX_, progress), lerpTo(fromY_, toY_, progress));
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::start(Node* target, double time, ActionRunState* run) {
    ScaleTo::start(target, time, run);
    // Factors multiply the scale found at the start: 2 with a factor of 1.5 ends at 3.
    toX_ = fromX_ * byX_;
    toY_ = fromY_ * byY_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    from_ = target->getRotation();
    // The shorter way round: from 350 to 10 the difference is -340, which becomes a turn of 20
    // forwards.
    turn_ = std::remainder(to_ - from_, 360.0f);  // in [-180, 180]
}

void RotateTo::update(float progress) {
    // The end sets the requested angle itself; in the example of 350 to 10, from_ + turn_ would
    // leave the node at 370.
    target_->setRotation(progress >= 1 ? to_ : from_ + turn_ * progress);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    from_ = target->getRotation();
}

// The angle is not reduced to the shorter way as in RotateTo, so 720 makes two full turns.
void RotateBy::update(float progress) { target_->setRotation(lerpTo(from_, from_ + by_, progress)); }

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    from_ = target->getOpacity();
}

void FadeTo::update(float progress) { target_->setOpacity(opacityAt(from_, to_, progress)); }

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return autoreleased(new TintTo(duration, Color3B(r, g, b)));
}

void TintTo::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    from_ = target->getColor();
}

void TintTo::update(float progress) {
    auto channel = [progress](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(roundChannel(lerpTo(a, b, progress)));
    };
    // The channels are blended and rounded one by one, each from its own start value.
    target_->setColor({channel(from_.r, to_.r), channel(from_.g, to_.g), channel(from_.b, to_.b)});
}

Blink* Blink::create(float duration, int blinks) { return autoreleased(new Blink(duration, blinks)); }

void Blink::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    wasVisible_ = target->isVisible();
}

void Blink::update(float progress) {
    if (progress >= 1) {
        // A node that was hidden before blinking is hidden again afterwards.
        target_->setVisible(wasVisible_);
        return;
    }
    // Each blink is a slice: hidden in its first half, shown in its second.
    const float slice = 1.0f / static_cast<float>(blinks_);
    // With 2 blinks a slice is 0.5: progress 0.6 is 0.1 into the second slice, so hidden, and 0.8
    // is 0.3 into it, past the half at 0.25, so shown.
    target_->setVisible(std::fmod(progress, slice) > slice / 2);
}

void Blink::stop() {
    // A blink cut short may be in a hidden half, so the visibility from the start is put back. The
    // target is null-checked in case the action has none.
    if (target_) target_->setVisible(wasVisible_);
}

// In a sequence its duration puts off the next step, which starts at the delay's own end time.
DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

}  // namespace engine
