/*
 * Node properties are interpolated over a fixed duration, split between two overrides: start takes
 * the values that depend on the target, and update(progress) turns a fraction of the duration into
 * a value. Start therefore has to run before update, and runs again on each pass of a Repeat. The
 * relative move and scale, and both fades, derive from their absolute forms and reuse that update,
 * differing only in where the end value comes from.
 */
#pragma once
// Actions that change a node over a length of time. "To" actions go from the node's value
// when they start; "By" actions add to it. Every one of them ends on its exact end value.

#include "engine/action.h"
#include "engine/types.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    void start(Node* target, double time, ActionRunState* run) override;

protected:
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), to_(position) {}
    void update(float progress) override;
    Vec2 from_, to_;
};

// The end point is unknown until start, so the constructor hands MoveTo an empty one. Keeping
// delta_ apart from to_ lets a repeated run add it afresh: with a delta of 10 from 0, the passes
// end at 10, then 20.
class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void start(Node* target, double time, ActionRunState* run) override;

private:
    MoveBy(float duration, Vec2 delta) : MoveTo(duration, {}), delta_(delta) {}
    Vec2 delta_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void start(Node* target, double time, ActionRunState* run) override;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), toX_(sx), toY_(sy) {}
    void update(float progress) override;
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void start(Node* target, double time, ActionRunState* run) override;

private:
    // The 1, 1 only fills toX_ and toY_ until start, when the node's own scale is known; the
    // factors stay untouched in byX_ and byY_ for later starts.
    ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, 1, 1), byX_(fx), byY_(fy) {}
    float byX_, byY_;
};

// Turns the short way round to the angle and ends exactly on it.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void start(Node* target, double time, ActionRunState* run) override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), to_(degrees) {}
    void update(float progress) override;
    // The short way from 350 to 10 is a turn of 20, but 350 + 20 is 370, so to_ is kept as well
    // for the exact end.
    float from_ = 0, turn_ = 0, to_;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void start(Node* target, double time, ActionRunState* run) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), by_(degrees) {}
    void update(float progress) override;
    float from_ = 0, by_;
};

// Fades from the node's current opacity.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void start(Node* target, double time, ActionRunState* run) override;

protected:
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    void update(float progress) override;
    float from_ = 255;
    std::uint8_t to_;
};

// Only the end is fixed: a node already at opacity 255 shows no change, so lower its opacity
// first.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void start(Node* target, double time, ActionRunState* run) override;

private:
    TintTo(float duration, Color3B color) : ActionInterval(duration), to_(color) {}
    void update(float progress) override;
    Color3B from_, to_;
};

// Hides and shows the node `blinks` times; afterwards (or when stopped) the node has the
// visibility it had at the start.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    void start(Node* target, double time, ActionRunState* run) override;
    void stop() override;

private:
    // A count below 1 is raised to 1, so 0 or -3 still blinks once.
    Blink(float duration, int blinks) : ActionInterval(duration), blinks_(blinks < 1 ? 1 : blinks) {}
    void update(float progress) override;
    int blinks_;
    bool wasVisible_ = true;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    // Nothing changes before the end, so settling can pass a delay over.
    bool movesBetweenEvents() const override { return false; }

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
