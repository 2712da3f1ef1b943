#pragma once
// A scroll view: a view rectangle (the content size) showing part of an inner container that
// a drag moves. What lies outside the view is clipped away, and neither drawn nor touchable.
//
// The container is placed by its bottom-left corner; its position is the content offset.
// It may move between a least offset (view size - container size) and 0 on each axis; a
// container smaller than the view stays at the left and top. With bounce on, a drag may pull
// the content past the edges at half the finger's speed and it springs back on release; with
// inertia on, a quick release lets it glide on and slow down. Automatic scrolls, glides and
// springs follow virtual time through the per-frame update while the view is on stage; the
// end of each is also due as a timer, so the harness's jumps from event to event reach it.
//
// Touch is on after init. A drag that begins on a non-swallowing widget inside the view is
// followed by the view too: once it has moved more than kDragThreshold points the view takes
// it over and the widgets get it cancelled. The view's touch callback hears every touch it
// follows, its own and those taken from the widgets inside it.

#include "engine/widget.h"

#include <vector>

namespace engine::ui {

class ScrollView : public Widget {
public:
    enum class Direction { Horizontal, Vertical, Both };
    // How far a touch moves before it counts as a drag, in points.
    static constexpr float kDragThreshold = 8;

    static ScrollView* create();
    ScrollView() = default;
    bool init() override;
    // The view's size.
    void setContentSize(const Size& size) override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    // The content goes into the container: these add to it, not to the view itself.
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);

    Node* getInnerContainer() const { return container_.get(); }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return container_->getContentSize(); }
    // Makes `container` the inner container (its content size is the scrolled size) in place
    // of the current one, which is removed with its children.
    void setContainer(Node* container);
    // The container's position, kept within the allowed range; stops any movement.
    void setContentOffset(Vec2 offset);
    Vec2 getContentOffset() const { return container_->getPosition(); }
    // The range the content offset may take.
    Vec2 getMinContentOffset() const;
    Vec2 getMaxContentOffset() const;

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    // A thin bar along the far edge showing where the view is; on by default.
    void setScrollBarEnabled(bool enabled) { scrollBar_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBar_; }

    // Scrolls until the given share of the horizontal range is off to the left (0: the left
    // edge shows, 100: the right edge), over `seconds`; attenuated scrolls slow down towards
    // the end. Percentages are held within 0..100; one that is not a number is ignored.
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    // Stops an automatic scroll (scrollTo...) where it is.
    void stopAutoScroll();
    // Stops every movement: automatic scrolls, glides and springs.
    void stopScroll();
    bool isAutoScrolling() const { return motion_.active && motion_.kind == Motion::Kind::Requested; }
    bool isMoving() const { return motion_.active; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

protected:
    bool handleTouchBegan(Touch* touch) override;
    void handleTouchMoved(Touch* touch) override;
    void handleTouchEnded(Touch* touch) override;
    void handleTouchCancelled(Touch* touch) override;
    void dropTouch() override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    bool clipsChildren() const override { return true; }

private:
    struct Motion {
        enum class Kind { Requested, Glide, Spring };
        bool active = false;
        Kind kind = Kind::Requested;
        Vec2 from, to;
        double duration = 0, elapsed = 0;
        int easePower = 1;  // 1: steady; more: slowing down towards the end
    };

    void press(Touch* touch);
    void drag(Touch* touch);
    // Springs back from past an edge, or (at the end of a drag) glides on.
    void letGo(bool mayGlide);
    void endFollowing();
    void startMotion(Motion::Kind kind, Vec2 to, float seconds, int easePower);
    void endMotion();     // where it is
    void finishMotion();  // on its target
    Vec2 clampOffset(Vec2 offset) const;
    Vec2 alongDirection(Vec2 v) const;
    void drawScrollBar(Renderer& renderer, const AffineTransform& world);

    RefPtr<Node> container_;
    bool containerSized_ = false;  // until then the container takes the view's size
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false, inertia_ = true, scrollBar_ = true;
    Motion motion_;

    // The followed touch: where it started, where it was last seen, whether it drags yet.
    Vec2 touchStart_, lastSeen_, lastDragPoint_;
    bool dragging_ = false;
    Vec2 velocity_;
    double lastMoveTime_ = 0;
    // Widgets inside the view that follow the same touch, cancelled when the view takes over.
    std::vector<RefPtr<Widget>> senders_;
};

}  // namespace engine::ui
