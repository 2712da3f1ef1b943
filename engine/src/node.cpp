#include "engine/node.h"

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/scheduler.h"

#include <algorithm>
#include <array>
#include <new>

namespace engine {
namespace {

Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actionManager() { return scheduler().getActionManager(); }

// The children as they are now, each kept alive while callbacks of theirs change the tree.
// The life-cycle walks take one at every node they reach; a few children stay on the stack
// instead of in a list allocated for each walk, and a leaf costs nothing.
class ChildrenSnapshot {
public:
    explicit ChildrenSnapshot(const std::vector<Node*>& children) : size_(children.size()) {
        if (size_ > kNear) {
            far_.assign(children.begin(), children.end());
        } else {
            std::copy(children.begin(), children.end(), near_);
        }
        for (Node* child : *this) child->retain();
    }
    ~ChildrenSnapshot() {
        for (Node* child : *this) child->release();
    }
    ChildrenSnapshot(const ChildrenSnapshot&) = delete;
    ChildrenSnapshot& operator=(const ChildrenSnapshot&) = delete;

    Node* const* begin() const { return size_ > kNear ? far_.data() : near_; }
    Node* const* end() const { return begin() + size_; }

private:
    static constexpr std::size_t kNear = 12;
    std::size_t size_;
    Node* near_[kNear];
    std::vector<Node*> far_;
};

}  // namespace

// --- storage ---

namespace {

// Kept blocks by size, in steps of 16 bytes up to 1 KiB (every node of the engine and the
// game); larger ones come from the heap each time. A kept block holds the link to the next
// one of its size. Each thread keeps what it destroyed, so no lock is needed; the lists have
// no destructor, since nodes held by statics are destroyed after the thread's own objects.
constexpr std::size_t kNodeStep = 16;
constexpr std::size_t kLargestKeptNode = 1024;

struct KeptNodeBlock {
    KeptNodeBlock* next;
};

thread_local std::array<KeptNodeBlock*, kLargestKeptNode / kNodeStep> keptNodeBlocks{};

std::size_t nodeSizeClass(std::size_t bytes) { return (bytes - 1) / kNodeStep; }

}  // namespace

// The address sanitizer sees every node come from and go back to the heap, so that a use of
// a destroyed node is still reported.
void* Node::operator new(std::size_t bytes) {
#if !defined(__SANITIZE_ADDRESS__)
    if (bytes <= kLargestKeptNode) {
        KeptNodeBlock*& head = keptNodeBlocks[nodeSizeClass(bytes)];
        if (KeptNodeBlock* block = head) {
            head = block->next;
            return block;
        }
        return ::operator new((nodeSizeClass(bytes) + 1) * kNodeStep);
    }
#endif
    return ::operator new(bytes);
}

void Node::operator delete(void* block, std::size_t bytes) {
    if (!block) return;
#if !defined(__SANITIZE_ADDRESS__)
    if (bytes <= kLargestKeptNode) {
        KeptNodeBlock*& head = keptNodeBlocks[nodeSizeClass(bytes)];
        head = ::new (block) KeptNodeBlock{head};
        return;
    }
#endif
    ::operator delete(block);
}

// --- construction and destruction ---

Node* Node::create() { return createInitialized<Node>(); }

Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getScheduler()->getActionManager().removeAllActionsFromTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
}

// --- geometry ---

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

AffineTransform Node::getNodeToParentTransform() const {
    if (!toParentKnown_) {
        toParent_ = computeNodeToParentTransform();
        toParentKnown_ = true;
    }
    return toParent_;
}

AffineTransform Node::computeNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    const Vec2 origin = ignoreAnchorForPosition_ ? position_ + anchor : position_;
    const auto place = [&](const AffineTransform& turn) {
        return AffineTransform::translation(origin.x, origin.y) * turn * AffineTransform::scaling(scaleX_, scaleY_) *
               AffineTransform::translation(-anchor.x, -anchor.y);
    };
    // Most nodes never turn. For them the turn is written out, so that the products by its
    // ones fold away and no sine or cosine is taken: the sine of the angle, +-0 in radians,
    // is that angle itself and its cosine is 1, so the values are the same to the bit.
    if (rotation_ == 0) {
        const float radians = -rotation_ * 3.14159265358979323846f / 180.0f;
        return place({1, radians, -radians, 1, 0, 0});
    }
    return place(AffineTransform::rotation(rotation_));
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    const AffineTransform t = getNodeToParentTransform();
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 corners[] = {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}), t.apply({w, h})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- appearance ---

std::uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    return static_cast<std::uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    const Color3B p = parent_->getDisplayedColor();
    return {static_cast<std::uint8_t>(color_.r * p.r / 255), static_cast<std::uint8_t>(color_.g * p.g / 255),
            static_cast<std::uint8_t>(color_.b * p.b / 255)};
}

// --- tree ---

void Node::insertChild(Node* child) {
    // After every sibling of the same or lower z: equal z keeps the order of arrival.
    auto at = std::upper_bound(children_.begin(), children_.end(), child->localZ_,
                               [](int z, const Node* c) { return z < c->localZ_; });
    children_.insert(at, child);
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_->insertChild(this);
}

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZ_, child->tag_);
}

void Node::addChild(Node* child, int localZ) {
    if (child) addChild(child, localZ, child->tag_);
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        log::error("node: addChild of a node that already has a parent; remove it first");
        return;
    }
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log::error("node: addChild would make a cycle");
            return;
        }
    }
    child->retain();
    child->localZ_ = localZ;
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child);
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    std::size_t at = static_cast<std::size_t>(it - children_.begin());
    RefPtr<Node> keep(child);
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit or cleanup may have changed the children; a child is among them once at most, so
    // finding it where it was is enough, and otherwise it is looked for again.
    if (at >= children_.size() || children_[at] != child) {
        it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) return;
        at = static_cast<std::size_t>(it - children_.begin());
    }
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->detachChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child) detachChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* child : ChildrenSnapshot(children_)) detachChild(child, cleanup);
}

// --- life cycle ---

void Node::onEnter() {
    transitionFinished_ = false;
    running_ = true;
    for (Node* child : ChildrenSnapshot(children_))
        if (child->parent_ == this) child->onEnter();
    resume();
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    for (Node* child : ChildrenSnapshot(children_))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (Node* child : ChildrenSnapshot(children_))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    running_ = false;
    for (Node* child : ChildrenSnapshot(children_))
        if (child->parent_ == this) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* child : ChildrenSnapshot(children_)) child->cleanup();
}

// --- drawing ---

std::size_t Node::firstNonNegativeChild() const {
    return static_cast<std::size_t>(
        std::find_if(children_.begin(), children_.end(), [](const Node* c) { return c->localZ_ >= 0; }) -
        children_.begin());
}

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!visible_) return;
    const AffineTransform world = parentWorld * getNodeToParentTransform();
    const std::size_t split = firstNonNegativeChild();
    for (std::size_t i = 0; i < split && i < children_.size(); ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (std::size_t i = split; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

void Node::walkDrawingOrder(const std::function<void(Node&, const AffineTransform&)>& fn,
                            const AffineTransform& parentWorld) {
    if (!visible_) return;
    const AffineTransform world = parentWorld * getNodeToParentTransform();
    const std::size_t split = firstNonNegativeChild();
    for (std::size_t i = 0; i < split; ++i) children_[i]->walkDrawingOrder(fn, world);
    fn(*this, world);
    for (std::size_t i = split; i < children_.size(); ++i) children_[i]->walkDrawingOrder(fn, world);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (action) actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    if (action) actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }

void Node::stopAllActions() {
    if (actionRuns_ == 0) return;
    // Held while its runs go: letting one go may drop the last reference to this node.
    RefPtr<Node> keep(this);
    actionManager().removeAllActionsFromTarget(this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager().getNumberOfRunningActionsInTarget(this);
}

// --- scheduled callbacks ---

namespace {
const std::string kUpdateKey = "\x01update";  // no caller's key can collide with it
}

void Node::scheduleUpdate() {
    scheduler().scheduleEveryFrame([this](float dt) { update(dt); }, this, kUpdateKey, !running_);
}

void Node::unscheduleUpdate() { scheduler().unschedule(kUpdateKey, this); }

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    scheduler().scheduleEveryFrame(std::move(callback), this, key, !running_);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    scheduler().scheduleInterval(std::move(callback), this, key, interval, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    scheduler().scheduleOnce(std::move(callback), this, key, delay, !running_);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

void Node::pause() { scheduler().pauseTarget(this); }

void Node::resume() { scheduler().resumeTarget(this); }

}  // namespace engine
