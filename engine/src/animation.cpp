/*
 * Plays a list of frames as a timed action. An Animation holds the frames, the delay per frame and
 * the loop count; an Animate runs it on a target that can display frames. Each update turns
 * progress into a frame index and touches the target only when that index changes.
 */
#include "engine/animation.h"

#include "engine/node.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animation::Animation(const std::vector<Ref*>& frames, float delay, unsigned loops)
    : delay_(delay < 0 ? 0 : delay), loops_(loops) {
    // Null frames are dropped here, so update() can use each entry without checking it.
    for (Ref* frame : frames)
        if (frame) frames_.emplace_back(frame);
}

Animation* Animation::create(const std::vector<Ref*>& frames, float delayPerFrame, unsigned loops) {
    auto* animation = new Animation(frames, delayPerFrame, loops);
    animation->autorelease();
    return animation;
}

Animate::Animate(Animation* animation)
    : ActionInterval(animation ? animation->getDuration() : 0), animation_(animation) {}

Animate* Animate::create(Animation* animation) {
    auto* animate = new Animate(animation);
    animate->autorelease();
    return animate;
}

void Animate::start(Node* target, double time, ActionRunState* run) {
    ActionInterval::start(target, time, run);
    display_ = dynamic_cast<FrameDisplay*>(target);
    // No index is ever -1, so the first update of a new run sets a frame even if the last run
    // ended on the same one.
    shown_ = -1;
}

void Animate::update(float progress) {
    if (!display_ || !animation_ || animation_->getFrames().empty() || animation_->getLoops() == 0) return;
    const auto& frames = animation_->getFrames();
    const long count = static_cast<long>(frames.size() * animation_->getLoops());
    // The index counts through all loops. With 4 frames and 2 loops, progress 0.6 gives floor(4.8)
    // = 4, the first frame of the second loop; progress 1 gives 8, held at 7 so that the run ends
    // on the last frame.
    const long index = std::min(count - 1, static_cast<long>(std::floor(progress * count)));
    if (index == shown_) return;
    shown_ = index;
    display_->setDisplayFrame(frames[static_cast<std::size_t>(index) % frames.size()].get());
}

}  // namespace engine
