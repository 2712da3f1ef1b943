#include "engine/scroll_view.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/renderer.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// A glide starts only from a move this recent, and from at least this speed (points/s); it
// slows down at a constant rate from at most the top speed.
constexpr double kGlideWindow = 0.1;
constexpr float kMinGlideSpeed = 30;
constexpr float kMaxGlideSpeed = 2000;
constexpr float kGlideDeceleration = 2500;
// Moves closer together than a frame count as a frame apart when measuring speed.
constexpr double kMinMoveInterval = 1.0 / 60;
constexpr float kSpringSeconds = 0.3f;
constexpr double kTimeTolerance = 1e-6;
const std::string kMotionEndKey = "scroll.motionEnd";

constexpr float kScrollBarWidth = 4;
constexpr Color4B kScrollBarColor{128, 128, 128, 150};

double now() { return Director::getInstance()->getScheduler()->getTime(); }

// Progress along an eased motion: power 1 is linear, higher powers slow down towards the end.
float easeOut(float t, int power) { return 1 - std::pow(1 - t, static_cast<float>(power)); }

}  // namespace

ScrollView* ScrollView::create() { return createInitialized<ScrollView>(); }

bool ScrollView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0, 0});
    container_ = Node::create();
    Node::addChild(container_);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (container_ && !containerSized_) container_->setContentSize(size);
}

void ScrollView::addChild(Node* child) { container_->addChild(child); }
void ScrollView::addChild(Node* child, int localZ) { container_->addChild(child, localZ); }
void ScrollView::addChild(Node* child, int localZ, int tag) { container_->addChild(child, localZ, tag); }

void ScrollView::setInnerContainerSize(const Size& size) {
    containerSized_ = true;
    container_->setContentSize(size);
    container_->setPosition(clampOffset(container_->getPosition()));
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_.get()) return;
    stopScroll();
    Node::removeChild(container_, true);
    container_ = container;
    containerSized_ = true;
    container->setAnchorPoint({0, 0});
    container->removeFromParentAndCleanup(false);
    Node::addChild(container);
    container->setPosition(clampOffset(container->getPosition()));
}

void ScrollView::setContentOffset(Vec2 offset) {
    stopScroll();
    container_->setPosition(clampOffset(offset));
}

Vec2 ScrollView::getMinContentOffset() const {
    const Size& view = getContentSize();
    const Size& inner = container_->getContentSize();
    return {std::min(0.0f, view.width - inner.width), view.height - inner.height};
}

Vec2 ScrollView::getMaxContentOffset() const {
    const Size& view = getContentSize();
    const Size& inner = container_->getContentSize();
    // A container lower than the view stays at the top.
    return {0, std::max(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    const Vec2 lo = getMinContentOffset(), hi = getMaxContentOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

Vec2 ScrollView::alongDirection(Vec2 v) const {
    switch (direction_) {
        case Direction::Horizontal: return {v.x, 0};
        case Direction::Vertical: return {0, v.y};
        case Direction::Both: break;
    }
    return v;
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    if (!std::isfinite(percent)) {
        log::warn("scroll view: scroll to {} % ignored", percent);
        return;
    }
    const float share = std::clamp(percent, 0.0f, 100.0f) / 100;
    Vec2 to = container_->getPosition();
    to.x = getMaxContentOffset().x + (getMinContentOffset().x - getMaxContentOffset().x) * share;
    startMotion(Motion::Kind::Requested, to, seconds, attenuated ? 3 : 1);
}

void ScrollView::stopAutoScroll() {
    if (motion_.kind == Motion::Kind::Requested) endMotion();
}

void ScrollView::stopScroll() { endMotion(); }

void ScrollView::startMotion(Motion::Kind kind, Vec2 to, float seconds, int easePower) {
    if (!(seconds > 0)) {
        endMotion();
        container_->setPosition(to);
        return;
    }
    motion_ = Motion{true, kind, container_->getPosition(), to, seconds, 0, easePower};
    // The end is due like a timer, so that a jump to the next event finishes the motion too.
    scheduleOnce([this](float) { finishMotion(); }, seconds, kMotionEndKey);
}

void ScrollView::endMotion() {
    motion_.active = false;
    unschedule(kMotionEndKey);
}

void ScrollView::finishMotion() {
    endMotion();
    container_->setPosition(motion_.to);  // exactly the target
}

void ScrollView::onEnter() {
    Widget::onEnter();
    scheduleUpdate();
}

void ScrollView::onExit() {
    unscheduleUpdate();
    Widget::onExit();
}

void ScrollView::update(float dt) {
    if (!motion_.active) return;
    motion_.elapsed += dt;
    // Frame times arrive rounded to float: a hair short of the end counts as the end.
    if (motion_.elapsed >= motion_.duration - kTimeTolerance) {
        finishMotion();
        return;
    }
    const float progress = easeOut(static_cast<float>(motion_.elapsed / motion_.duration), motion_.easePower);
    container_->setPosition(motion_.from + (motion_.to - motion_.from) * progress);
}

// --- touches ---

bool ScrollView::handleTouchBegan(Touch* touch) {
    // A touch already taken from a widget inside is not followed twice.
    if (!isEnabled() || followedTouch_ != kNoTouch || !hitTest(touch->getLocation())) return false;
    press(touch);
    notify(TouchEventType::Began);
    return true;
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::Began:
            if (follows(touch)) {
                senders_.emplace_back(sender);  // a widget inside a widget inside the view
                return;
            }
            if (!isTouchEnabled() || !isEnabled() || followedTouch_ != kNoTouch || !hitTest(touch->getLocation()))
                return;
            press(touch);
            senders_.emplace_back(sender);
            notify(TouchEventType::Began);
            return;
        case TouchEventType::Moved: handleTouchMoved(touch); return;
        case TouchEventType::Ended: handleTouchEnded(touch); return;
        case TouchEventType::Cancelled: handleTouchCancelled(touch); return;
    }
}

void ScrollView::handleTouchMoved(Touch* touch) {
    // Several widgets may pass on the same move: it is handled once.
    if (!follows(touch) || touch->getLocation() == lastSeen_) return;
    lastSeen_ = touch->getLocation();
    drag(touch);
    if (follows(touch)) notify(TouchEventType::Moved);
}

void ScrollView::handleTouchEnded(Touch* touch) {
    if (!follows(touch)) return;
    letGo(true);
    endFollowing();
    notify(TouchEventType::Ended);
}

void ScrollView::handleTouchCancelled(Touch* touch) {
    if (!follows(touch)) return;
    letGo(false);
    endFollowing();
    notify(TouchEventType::Cancelled);
}

void ScrollView::dropTouch() {
    Widget::dropTouch();
    endFollowing();
}

void ScrollView::press(Touch* touch) {
    followedTouch_ = touch->getID();
    touchStart_ = lastSeen_ = lastDragPoint_ = touch->getLocation();
    dragging_ = false;
    velocity_ = {};
    lastMoveTime_ = now();
    // A finger on the content holds it.
    stopScroll();
}

void ScrollView::drag(Touch* touch) {
    const Vec2 location = touch->getLocation();
    if (!dragging_) {
        if (alongDirection(location - touchStart_).length() <= kDragThreshold) return;
        dragging_ = true;
        const std::vector<RefPtr<Widget>> senders = std::move(senders_);
        senders_.clear();
        for (const RefPtr<Widget>& sender : senders) sender->cancelTouch();
        if (!follows(touch)) return;  // a cancel callback switched the view's touch off
        lastDragPoint_ = touchStart_;
    }
    const Vec2 delta = alongDirection(location - lastDragPoint_);
    lastDragPoint_ = location;
    // The finger wins over any automatic scroll.
    stopScroll();

    const Vec2 shown = container_->getPosition();
    Vec2 next;
    if (bounce_) {
        // Past an edge the content moves at half the finger's pace: work out where the finger
        // "is" in unconstrained terms, move it, and map back.
        const Vec2 inside = clampOffset(shown);
        const Vec2 finger = inside + (shown - inside) * 2 + delta;
        const Vec2 fingerInside = clampOffset(finger);
        next = fingerInside + (finger - fingerInside) * 0.5f;
    } else {
        next = clampOffset(shown + delta);
    }
    container_->setPosition(next);

    const double t = now();
    velocity_ = delta * static_cast<float>(1.0 / std::max(t - lastMoveTime_, kMinMoveInterval));
    lastMoveTime_ = t;
}

void ScrollView::letGo(bool mayGlide) {
    if (!dragging_) return;
    const Vec2 shown = container_->getPosition();
    const Vec2 inside = clampOffset(shown);
    if (!(shown == inside)) {
        startMotion(Motion::Kind::Spring, inside, kSpringSeconds, 2);
        return;
    }
    if (!mayGlide || !inertia_ || now() - lastMoveTime_ > kGlideWindow) return;
    float speed = velocity_.length();
    if (speed < kMinGlideSpeed) return;
    const Vec2 heading = velocity_ * (1 / speed);
    speed = std::min(speed, kMaxGlideSpeed);
    // Constant deceleration: stops after speed / a seconds, having gone speed^2 / (2a).
    const float seconds = speed / kGlideDeceleration;
    const Vec2 to = clampOffset(shown + heading * (speed * seconds / 2));
    startMotion(Motion::Kind::Glide, to, seconds, 2);
}

void ScrollView::endFollowing() {
    followedTouch_ = kNoTouch;
    dragging_ = false;
    senders_.clear();
}

// --- drawing ---

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    const AffineTransform world = parentWorld * getNodeToParentTransform();
    const Size& view = getContentSize();
    renderer.pushClip(world, Rect(0, 0, view.width, view.height));
    Widget::visit(renderer, parentWorld);
    if (scrollBar_) drawScrollBar(renderer, world);
    renderer.popClip();
}

void ScrollView::drawScrollBar(Renderer& renderer, const AffineTransform& world) {
    const Size& view = getContentSize();
    const Size& inner = container_->getContentSize();
    const Vec2 offset = container_->getPosition();
    if (direction_ != Direction::Vertical && inner.width > view.width) {
        // Along the bottom edge; the bar's share of the edge is the view's share of the content.
        const float length = view.width * view.width / inner.width;
        const float along = std::clamp(-offset.x / (inner.width - view.width), 0.0f, 1.0f);
        renderer.drawSolidRect(getGlobalZOrder(), world,
                               Rect((view.width - length) * along, 0, length, kScrollBarWidth), kScrollBarColor);
    }
    if (direction_ != Direction::Horizontal && inner.height > view.height) {
        // Along the right edge, at the top when the top of the content shows.
        const float length = view.height * view.height / inner.height;
        const Vec2 lo = getMinContentOffset();
        const float fromTop = std::clamp((offset.y - lo.y) / -lo.y, 0.0f, 1.0f);
        renderer.drawSolidRect(getGlobalZOrder(), world,
                               Rect(view.width - kScrollBarWidth, (view.height - length) * (1 - fromTop),
                                    kScrollBarWidth, length),
                               kScrollBarColor);
    }
}

}  // namespace engine::ui
