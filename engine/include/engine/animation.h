#pragma once
// Frame animations. A frame is an opaque handle of the drawing layer (a sprite frame); the
// engine core only hands it to the node. A node shows frames by implementing FrameDisplay;
// Animate on any other node changes nothing.

#include "engine/action.h"

#include <vector>

namespace engine {

class FrameDisplay {
public:
    virtual void setDisplayFrame(Ref* frame) = 0;

protected:
    ~FrameDisplay() = default;
};

// The frames (retained), the time each is shown, and how many times the whole run plays.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<Ref*>& frames, float delayPerFrame, unsigned loops = 1);

    const std::vector<RefPtr<Ref>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size() * loops_); }

private:
    Animation(const std::vector<Ref*>& frames, float delay, unsigned loops);
    std::vector<RefPtr<Ref>> frames_;
    float delay_;
    unsigned loops_;
};

// Shows frame k of the animation from k * delay on; ends on the last frame.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    void start(Node* target, double time, ActionRunState* run) override;

private:
    explicit Animate(Animation* animation);
    void update(float progress) override;
    RefPtr<Animation> animation_;
    // The target as a frame display, found once at the start: a node's type never changes.
    FrameDisplay* display_ = nullptr;
    long shown_ = -1;
};

}  // namespace engine
