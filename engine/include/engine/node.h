#pragma once
// The scene graph's node: geometry, appearance, children, life cycle on stage, and the
// node's actions and scheduled callbacks.
//
// Ownership follows ref.h: create() hands out an autoreleased node, a parent retains its
// children, and removing a child releases it. Children are kept in drawing order: local z
// ascending, equal z in order of arrival.

#include "engine/ref.h"
#include "engine/renderer_fwd.h"
#include "engine/types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Action;
struct ActionRun;

// Builds a T, runs its init(args...), and hands it out autoreleased; null when init() fails.
template <typename T, typename... Args>
T* createInitialized(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    // Public so that subclasses work with createInitialized; use create(), never the stack.
    Node() = default;
    // Tables, dialogs and their cards make and drop nodes by the thousand: the blocks of
    // destroyed nodes are kept by size for the next ones (see node.cpp).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* block, std::size_t bytes);
    virtual bool init() { return true; }

    // --- geometry ---
    void setPosition(Vec2 position) { position_ = position; placementChanged(); }
    void setPosition(float x, float y) { position_ = {x, y}; placementChanged(); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { position_.x = x; placementChanged(); }
    void setPositionY(float y) { position_.y = y; placementChanged(); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; placementChanged(); }
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // When set (scenes and layers), the position places the bottom-left corner; scale and
    // rotation still turn about the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; placementChanged(); }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    virtual void setContentSize(const Size& size) { contentSize_ = size; placementChanged(); }
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float scale) { scaleX_ = scaleY_ = scale; placementChanged(); }
    void setScale(float scaleX, float scaleY) { scaleX_ = scaleX; scaleY_ = scaleY; placementChanged(); }
    void setScaleX(float scaleX) { scaleX_ = scaleX; placementChanged(); }
    void setScaleY(float scaleY) { scaleY_ = scaleY; placementChanged(); }
    float getScale() const { return scaleX_; }  // the uniform scale; x when they differ
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise positive.
    void setRotation(float degrees) { rotation_ = degrees; placementChanged(); }
    float getRotation() const { return rotation_; }

    // Parent space from this node's space: position, rotation and scale about the anchor.
    // Kept from one call to the next until one of the setters above changes it.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The same, with node-space points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    // The content rectangle (0, 0, w, h) as it lies in the parent's space.
    Rect getBoundingBox() const;

    // --- appearance ---
    virtual void setVisible(bool visible) { visible_ = visible; }
    virtual bool isVisible() const { return visible_; }

    // Colour and opacity stay on this node unless cascading is switched on, in which case
    // the displayed values of the children are multiplied by this node's displayed values.
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- identity and order ---
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // A new local z places the node after its siblings of the same z.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    // Drawing and touch order across the whole tree: higher global z is drawn later and
    // touched first, whatever the tree order.
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }

    // --- tree ---
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    Node* getParent() const { return parent_; }
    // In drawing order.
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // The first direct child with the tag, or null.
    Node* getChildByTag(int tag) const;

    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);

    // --- life cycle on stage ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the actions and scheduled callbacks of this node and all its descendants.
    // Touch and key listeners are kept.
    virtual void cleanup();

    // --- drawing ---
    // Draws this node alone; `world` maps its space to the world.
    virtual void draw(Renderer& renderer, const AffineTransform& world) {}
    // Draws the subtree: children with local z < 0, then this node, then the other children.
    // An invisible node skips its whole subtree.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld);
    // Calls `fn` for every visible node of the subtree in the order visit() draws them.
    void walkDrawingOrder(const std::function<void(Node&, const AffineTransform&)>& fn,
                          const AffineTransform& parentWorld = AffineTransform::identity());

    // A short text for the harness's tree dump (a label's text, for example).
    virtual std::string describe() const { return {}; }

    // --- actions ---
    // Runs the action on this node. Nothing fires before time next advances; a node that is
    // not on stage starts its actions when it enters.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    std::size_t getNumberOfRunningActions() const;

    // --- scheduled callbacks (keys are per node) ---
    void scheduleUpdate();             // calls update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void schedule(std::function<void(float)> callback, const std::string& key);  // every frame
    // First call after one interval, then every interval.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // One call after the delay; scheduling the key again while pending replaces it.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();     // the update too

    // Suspends or resumes this node's actions and callbacks (done by onExit / onEnter).
    void pause();
    void resume();

protected:
    ~Node() override;

private:
    void placementChanged() { toParentKnown_ = false; }
    AffineTransform computeNodeToParentTransform() const;
    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);
    std::size_t firstNonNegativeChild() const;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorForPosition_ = false;
    // The node-to-parent transform as last computed, while toParentKnown_: hit tests and
    // drawing ask for it far more often than nodes move.
    mutable bool toParentKnown_ = false;
    mutable AffineTransform toParent_;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    int tag_ = INVALID_TAG;
    std::string name_;
    int localZ_ = 0;
    float globalZ_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // each retained
    bool running_ = false;
    bool transitionFinished_ = false;
    // The action manager's list of this node's runs, in creation order, and their count:
    // stopping, pausing and resuming a node walk its own runs, not every running action.
    friend class ActionManager;
    ActionRun* firstRun_ = nullptr;
    ActionRun* lastRun_ = nullptr;
    std::size_t actionRuns_ = 0;
};

}  // namespace engine
