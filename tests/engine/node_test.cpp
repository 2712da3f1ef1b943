// The scene graph: order, geometry, appearance, life cycle and ownership.

#include "engine_fixture.h"

#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/layer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <thread>

namespace engine::test {
namespace {

using NodeTest = EngineTest;

// Counts its own destruction and notes its life-cycle calls.
class Probe : public Node {
public:
    // `log` and `destroyed` are borrowed and either may be null, which switches that record off.
    // Whatever they point to must outlive the probe, because the destructor still writes through
    // `destroyed_`.
    explicit Probe(std::string name = {}, std::vector<std::string>* log = nullptr, bool* destroyed = nullptr)
        : name_(std::move(name)), log_(log), destroyed_(destroyed) {}
    ~Probe() override {
        if (destroyed_) *destroyed_ = true;
    }
    void onEnter() override {
        // The base call comes first and passes the event on to the children, so a child's entry
        // lands in the log before its parent's. The exit below follows the same order.
        Node::onEnter();
        if (log_) log_->push_back(name_ + " enter");
    }
    void onExit() override {
        Node::onExit();
        if (log_) log_->push_back(name_ + " exit");
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
    bool* destroyed_;
};

// Records what the walk visits, in the order it visits it. Nodes the walk leaves out, such as
// hidden ones, simply have no tag in the result.
std::vector<int> tagsInDrawingOrder(Node* root) {
    std::vector<int> tags;
    root->walkDrawingOrder([&](Node& n, const AffineTransform&) { tags.push_back(n.getTag()); });
    return tags;
}

// Traced: 2 and 5 have z -1 and come before the root's own 0, then 1, 3 and 6 share z 0 in the
// order they were added, and 4 with z 5 comes last.
TEST_F(NodeTest, DrawingOrderIsNegativeZThenSelfThenTheRestEqualZByArrival) {
    Node* root = addNode();
    root->setTag(0);
    const std::pair<int, int> children[] = {{1, 0}, {2, -1}, {3, 0}, {4, 5}, {5, -1}, {6, 0}};
    for (auto [tag, z] : children) root->addChild(Node::create(), z, tag);
    EXPECT_EQ(tagsInDrawingOrder(root), (std::vector<int>{2, 5, 0, 1, 3, 6, 4}));

    root->getChildByTag(1)->setLocalZOrder(0);  // unchanged z keeps its place
    root->getChildByTag(2)->setLocalZOrder(0);  // a new z goes after its equals
    EXPECT_EQ(tagsInDrawingOrder(root), (std::vector<int>{5, 0, 1, 3, 6, 2, 4}));

    root->getChildByTag(3)->setVisible(false);  // skips the node and its subtree
    // The new child is visible itself, so its tag 30 can be missing from the result only because
    // its parent is hidden.
    root->getChildByTag(3)->addChild(Node::create(), 0, 30);
    EXPECT_EQ(tagsInDrawingOrder(root), (std::vector<int>{5, 0, 1, 6, 2, 4}));
}

// One row places the node and gives the same point in two spaces. For "turned a quarter", local
// (30, 10) turns clockwise to (10, -30) in the parent, which the parent maps to the world's (100 -
// 60, 50 - 20) = (40, 30).
struct SpaceCase {
    const char* name;
    // The position is in the parent's space; the anchor is a fraction of the content size, so
    // {0.5, 0.5} on a 40 x 20 node is the point (20, 10).
    Vec2 position, anchor;
    float scaleX, scaleY, rotation;
    Vec2 world;   // a world point
    Vec2 local;   // the same point in the node's space
    bool inside;  // within (0, 0, 40, 20)
};

// A 40 x 20 node inside a parent at (100, 50) turned 90 degrees clockwise and scaled by 2:
// the parent's (x, y) is the world's (100 + 2y, 50 - 2x).
const SpaceCase kSpaceCases[] = {
    {"plain", {0, 0}, {0, 0}, 1, 1, 0, {100, 50}, {0, 0}, true},
    {"offset corner", {10, 5}, {0, 0}, 1, 1, 0, {100 + 5 * 2, 50 - 10 * 2}, {0, 0}, true},
    {"centre anchor", {0, 0}, {0.5f, 0.5f}, 1, 1, 0, {100, 50}, {20, 10}, true},
    {"scaled x and y", {0, 0}, {0, 0}, 0.5f, 2, 0, {100 + 10 * 2, 50 - 10 * 2}, {20, 5}, true},
    {"turned a quarter", {0, 0}, {0, 0}, 1, 1, 90, {100 - 30 * 2, 50 - 10 * 2}, {30, 10}, true},
    {"turned, outside its width", {0, 0}, {0, 0}, 1, 1, 90, {100 - 50 * 2, 50 - 10 * 2}, {50, 10}, false},
    {"mirrored", {0, 0}, {0, 0}, -1, 1, 0, {100 + 5 * 2, 50 - 10 * 2}, {-10, 5}, false},
    {"below", {0, 0}, {0.5f, 0.5f}, 1, 1, 0, {100 - 11 * 2, 50}, {20, -1}, false},
};

class NodeSpace : public EngineTest, public ::testing::WithParamInterface<SpaceCase> {};

// Goes from world to node space and back again, so an error in either direction shows, even where
// the first conversion happens to match the table.
TEST_P(NodeSpace, WorldPointsConvertThroughTheFullTransform) {
    const SpaceCase& c = GetParam();
    Node* parent = addNode({100, 50});
    parent->setRotation(90);
    parent->setScale(2);
    Node* node = addNode(c.position, parent);
    node->setContentSize({40, 20});
    node->setAnchorPoint(c.anchor);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);

    const Vec2 local = node->convertToNodeSpace(c.world);
    EXPECT_NEAR(local.x, c.local.x, 1e-3);
    EXPECT_NEAR(local.y, c.local.y, 1e-3);
    // The hit test is made in node space, where the content is an upright rectangle however the
    // node and its parent are turned, scaled or mirrored.
    EXPECT_EQ(Rect(0, 0, 40, 20).contains(local), c.inside);
    const Vec2 back = node->convertToWorldSpace(local);
    EXPECT_NEAR(back.x, c.world.x, 1e-3);
    EXPECT_NEAR(back.y, c.world.y, 1e-3);
    // The AR variant measures from the anchor instead of the corner: with the centre anchor, local
    // x 20 becomes 20 - 0.5 * 40 = 0.
    const Vec2 fromAnchor = node->convertToNodeSpaceAR(c.world);
    EXPECT_NEAR(fromAnchor.x, c.local.x - c.anchor.x * 40, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeSpace, ::testing::ValuesIn(kSpaceCases), [](const auto& info) {
    std::string name;
    // Test names may hold only letters, digits and underscores, so "turned, outside its width"
    // becomes "turned__outside_its_width". The cast matters because isalnum is undefined for a
    // negative char.
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

TEST_F(NodeTest, AnUnturnedNodesTransformIsTheFullProductToTheBit) {
    // Unturned nodes skip the sine and cosine; their transform must still be the product of
    // translation, turn, scale and anchor offset, zero signs included.
    const auto bits = [](const AffineTransform& t) {
        // Comparing bit patterns tells +0 from -0, which == treats as equal, and lets identical
        // NaNs match, which == would not. The copy relies on six floats filling exactly six 32-bit
        // words.
        std::array<std::uint32_t, 6> out;
        const float values[] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
        std::memcpy(out.data(), values, sizeof values);
        return out;
    };
    // Both zero signs, mirrored scales and extremes: 7e20 times 7e20 is beyond the range of a
    // float and 1e-30 times 1e-30 falls to zero, so infinities and lost values must come out alike
    // too.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.3f, -2.5f, 1e-30f, 7e20f};
    Node* node = addNode();
    for (float rotation : {0.0f, -0.0f}) {
        // Counts through the 64 pairs of values as a two-digit number in base 8: i = 10 gives p =
        // values[2] = 1 and q = values[1] = -0.
        for (std::size_t i = 0; i < std::size(values) * std::size(values); ++i) {
            const float p = values[i % std::size(values)], q = values[i / std::size(values)];
            node->setPosition(p, q);
            node->setAnchorPoint({q, p});
            node->setContentSize({std::abs(p) * 10, std::abs(q) * 3});
            node->setScale(q, p);
            node->setRotation(rotation);
            // Three shares no factor with the eight values, so the flag does not stay tied to one
            // value of p.
            node->setIgnoreAnchorPointForPosition(i % 3 == 0);
            const Vec2 anchor = node->getAnchorPointInPoints();
            // When the anchor is ignored the position places the node's corner, so the anchor
            // offset has to be added to find where the anchor itself lies.
            const Vec2 origin = node->isIgnoreAnchorPointForPosition() ? node->getPosition() + anchor : node->getPosition();
            // Read from the right: move the anchor to the origin, scale, turn, then move to the
            // place. The multiplications group from the left, and regrouping them could change the
            // last bits that the assertion compares.
            const AffineTransform product = AffineTransform::translation(origin.x, origin.y) *
                                            AffineTransform::rotation(rotation) * AffineTransform::scaling(q, p) *
                                            AffineTransform::translation(-anchor.x, -anchor.y);
            ASSERT_EQ(bits(node->getNodeToParentTransform()), bits(product)) << "rotation " << rotation << " case " << i;
        }
    }
}

struct PlacementChange {
    const char* name;
    // Runs once on each of two nodes, so it must set fixed values and depend on nothing but the
    // node it is given.
    std::function<void(Node&)> change;
};

class NodePlacementChange : public EngineTest, public ::testing::WithParamInterface<PlacementChange> {};

TEST_P(NodePlacementChange, AKeptTransformFollowsTheChange) {
    // A node whose transform was asked for before the change, and its child's world transform,
    // against a node given the same values that is asked for the first time.
    auto placed = [this] {
        // The starting values are chosen so that a change shows: size 40 x 30 with this anchor
        // gives an offset of (20, 7.5), without which changing the size or ignoring the anchor
        // would move nothing.
        Node* node = addNode({10, 20});
        node->setAnchorPoint({0.5f, 0.25f});
        node->setContentSize({40, 30});
        node->setRotation(10);
        addNode({3, 4}, node);
        return node;
    };
    Node* asked = placed();
    const AffineTransform before = asked->getNodeToParentTransform();
    // The result is dropped on purpose. Asking makes the child work out its world transform before
    // the change, so a stale one would be caught at the end.
    asked->getChildren()[0]->getNodeToWorldTransform();
    GetParam().change(*asked);
    Node* fresh = placed();
    GetParam().change(*fresh);
    const AffineTransform after = fresh->getNodeToParentTransform();
    // Guards the comparison below: a change that left the transform as it was would let a stale
    // transform pass.
    ASSERT_FALSE(after.a == before.a && after.b == before.b && after.c == before.c && after.d == before.d &&
                 after.tx == before.tx && after.ty == before.ty)
        << "the change must move the node";
    const auto same = [](const AffineTransform& x, const AffineTransform& y) {
        EXPECT_EQ(x.a, y.a);
        EXPECT_EQ(x.b, y.b);
        EXPECT_EQ(x.c, y.c);
        EXPECT_EQ(x.d, y.d);
        EXPECT_EQ(x.tx, y.tx);
        EXPECT_EQ(x.ty, y.ty);
    };
    same(asked->getNodeToParentTransform(), after);
    // Nothing was set on the child itself, so its world transform can be right only if the
    // parent's change reached it.
    same(asked->getChildren()[0]->getNodeToWorldTransform(), fresh->getChildren()[0]->getNodeToWorldTransform());
}

// Each case sets a value other than the one `placed` starts with. NoRotation goes from 10 degrees
// to 0, from a turned transform to an unturned one.
INSTANTIATE_TEST_SUITE_P(
    Setters, NodePlacementChange,
    ::testing::Values(PlacementChange{"Position", [](Node& n) { n.setPosition(Vec2{5, 6}); }},
                      PlacementChange{"PositionXY", [](Node& n) { n.setPosition(5, 6); }},
                      PlacementChange{"PositionX", [](Node& n) { n.setPositionX(5); }},
                      PlacementChange{"PositionY", [](Node& n) { n.setPositionY(6); }},
                      PlacementChange{"Anchor", [](Node& n) { n.setAnchorPoint({1, 0}); }},
                      PlacementChange{"IgnoreAnchor", [](Node& n) { n.setIgnoreAnchorPointForPosition(true); }},
                      PlacementChange{"ContentSize", [](Node& n) { n.setContentSize({80, 10}); }},
                      PlacementChange{"Scale", [](Node& n) { n.setScale(2); }},
                      PlacementChange{"ScaleXY", [](Node& n) { n.setScale(2, 3); }},
                      PlacementChange{"ScaleX", [](Node& n) { n.setScaleX(-1); }},
                      PlacementChange{"ScaleY", [](Node& n) { n.setScaleY(0.5f); }},
                      PlacementChange{"Rotation", [](Node& n) { n.setRotation(-45); }},
                      PlacementChange{"NoRotation", [](Node& n) { n.setRotation(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Scaling makes the content 80 x 20 and the quarter turn makes that 20 wide and 80 high. Centred
// on (100, 100), it spans 90 to 110 and 60 to 140.
TEST_F(NodeTest, BoundingBoxCoversTheTurnedAndScaledContent) {
    Node* node = addNode({100, 100});
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setScale(2, 1);
    node->setRotation(90);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.minX(), 90, 1e-3);
    EXPECT_NEAR(box.maxX(), 110, 1e-3);
    EXPECT_NEAR(box.minY(), 60, 1e-3);
    EXPECT_NEAR(box.maxY(), 140, 1e-3);
}

TEST_F(NodeTest, LayersArePlacedByTheirCornerAndTurnAboutTheirCentre) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(480, 320));
    layer->setPosition(10, 0);
    const Vec2 corner = layer->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, 10, 1e-4);
    layer->setRotation(180);
    // Half of 480 x 320. A turn about the centre leaves this point where the position put it, at
    // (10 + 240, 160); a turn about the corner would carry it away.
    const Vec2 centre = layer->convertToWorldSpace({240, 160});
    EXPECT_NEAR(centre.x, 250, 1e-3);
    EXPECT_NEAR(centre.y, 160, 1e-3);
}

TEST_F(NodeTest, ColourAndOpacityPassToChildrenOnlyWhenCascading) {
    Node* badge = addNode();
    badge->setColor({0, 30, 102});
    badge->setOpacity(100);
    Node* score = addNode({}, badge);
    EXPECT_FALSE(badge->isCascadeOpacityEnabled());
    EXPECT_FALSE(badge->isCascadeColorEnabled());
    EXPECT_EQ(score->getDisplayedOpacity(), 255);
    EXPECT_EQ(score->getDisplayedColor(), Color3B::WHITE);
    // The colour and opacity were set earlier and are not set again, so switching the cascade on
    // must itself update a child that is already there.
    badge->setCascadeOpacityEnabled(true);
    badge->setCascadeColorEnabled(true);
    score->setOpacity(128);
    // Integer arithmetic: 12800 / 255 rounds down to 50. The child's colour is still white, so the
    // product below is the parent's colour unchanged.
    EXPECT_EQ(score->getDisplayedOpacity(), 128 * 100 / 255);
    EXPECT_EQ(score->getDisplayedColor(), Color3B(0, 30, 102));
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    std::vector<std::string> log;
    // This reference keeps the parent, and through it the child, alive after the removal, so both
    // can still be asked whether they are running.
    RefPtr<Probe> parent = makeAutoreleased<Probe>("parent", &log);
    parent->addChild(makeAutoreleased<Probe>("child", &log));
    EXPECT_FALSE(parent->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(parent->getChildren()[0]->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"child enter", "parent enter", "child exit", "parent exit"}));
}

TEST_F(NodeTest, AnUnusedNodeDiesAtTheEndOfTheFrameAndAParentKeepsItsChildren) {
    bool loose = false, kept = false, removed = false;
    makeAutoreleased<Probe>("", nullptr, &loose);
    scene->addChild(makeAutoreleased<Probe>("", nullptr, &kept), 0, 1);
    scene->addChild(makeAutoreleased<Probe>("", nullptr, &removed), 0, 2);
    // Ends a frame without passing time, which releases the pool's references. From here the scene
    // alone holds the other two probes, so removing one destroys it at once.
    harness.advance(0);
    EXPECT_TRUE(loose);
    EXPECT_FALSE(kept);
    scene->getChildByTag(2)->removeFromParent();
    EXPECT_TRUE(removed) << "the parent held the last reference";
    EXPECT_FALSE(kept);
    scene->removeAllChildren();
    EXPECT_TRUE(kept);
}

TEST_F(NodeTest, ADestroyedParentClearsItsSurvivingChildsParentLink) {
    RefPtr<Node> child = Node::create();
    {
        RefPtr<Node> parent = Node::create();
        parent->addChild(child);
        EXPECT_EQ(child->getParent(), parent.get());
        // Drops the pool's references while `parent` is still in scope. Otherwise the pool would
        // keep the parent alive past the closing brace and the link would not be cleared yet.
        harness.advance(0);
    }
    EXPECT_EQ(child->getParent(), nullptr);
    // One reference is the local one; the destroyed parent has given its own back.
    EXPECT_EQ(child->referenceCount(), 1u);
}

TEST_F(NodeTest, ReparentingKeepsChildrenPropertiesAndActions) {
    Node* oldHome = addNode();
    Node* newHome = addNode();
    // Between the removal and the second addChild no parent holds the node, so this reference
    // must.
    RefPtr<Node> root = addNode({5, 5}, oldHome);
    root->setTag(77);
    root->setOpacity(20);
    root->addChild(Node::create(), 3, 9);
    root->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { note("done"); })));
    // Passing false leaves the running action in place. A cleanup here would stop the sequence,
    // and its note would never arrive.
    root->removeFromParentAndCleanup(false);
    newHome->addChild(root);
    harness.advance(2);
    EXPECT_EQ(newHome->getChildByTag(77), root.get());
    EXPECT_EQ(root->getOpacity(), 20);
    ASSERT_NE(root->getChildByTag(9), nullptr);
    EXPECT_EQ(root->getChildByTag(9)->getLocalZOrder(), 3);
    EXPECT_EQ(notes, (std::vector<std::string>{"1.0000 done"}));
}

TEST_F(NodeTest, ANodeWithAParentOrItsOwnAncestorIsNotAdded) {
    Node* a = addNode();
    Node* b = addNode({}, a);
    scene->addChild(b);  // already has a parent
    b->addChild(a);      // would make a cycle
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(a->getParent(), scene);
    // Both refused calls leave the links untouched: the scene holds `a` alone, and `b` is still
    // below it.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(NodeTest, CleanupIsRecursive) {
    Node* root = addNode();
    // The leaf is two levels below the root, so a cleanup that stopped at direct children would
    // miss it. Its action and its timer are both due after one second, well within the two that
    // pass.
    Node* leaf = addNode({}, addNode({}, root));
    leaf->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { note("action"); })));
    leaf->scheduleOnce([this](float) { note("timer"); }, 1, "k");
    root->cleanup();
    harness.advance(2);
    EXPECT_TRUE(notes.empty());
}

// Notes its exit, then runs `hook`; marks its destruction.
class ExitHook : public Node {
public:
    // Keeps references to the caller's list and flag, which must outlive the node because the
    // destructor writes the flag.
    ExitHook(int id, std::vector<int>& exits, bool& destroyed) : id_(id), exits_(exits), destroyed_(destroyed) {}
    ~ExitHook() override { destroyed_ = true; }
    void onExit() override {
        Node::onExit();
        exits_.push_back(id_);
        // Most nodes are given no hook, and calling an empty std::function throws. The id is
        // recorded first, so a sibling that the hook removes is listed after this node.
        if (hook) hook();
    }
    std::function<void()> hook;

private:
    int id_;
    std::vector<int>& exits_;
    bool& destroyed_;
};

TEST_F(NodeTest, AWalkSkipsChildrenTakenAwayDuringItAndKeepsThemAliveUntilItEnds) {
    for (int count : {1, 3, 12, 13, 40}) {
        SCOPED_TRACE(testing::Message() << count << " children");
        std::vector<int> exits;
        // A plain array rather than std::vector<bool>, whose packed elements cannot bind to the
        // bool& each child keeps. make_unique starts the flags at false.
        auto destroyed = std::make_unique<bool[]>(static_cast<std::size_t>(count));
        Node* parent = addNode();
        std::vector<ExitHook*> children;
        for (int i = 0; i < count; ++i) {
            auto* child = new ExitHook(i, exits, destroyed[static_cast<std::size_t>(i)]);
            parent->addChild(child);
            child->release();  // the parent's reference is the only one
            children.push_back(child);
        }
        // Each even child takes its next sibling away as it exits and adds a new child.
        for (int i = 0; i + 1 < count; i += 2) {
            // With three children, 0 exits and its hook removes 1, which exits inside that call;
            // the walk then passes over 1 and reaches 2, giving 0, 1, 2. A last child without a
            // next sibling gets no hook.
            children[static_cast<std::size_t>(i)]->hook = [parent, next = children[static_cast<std::size_t>(i) + 1],
                                                           &gone = destroyed[static_cast<std::size_t>(i) + 1]] {
                parent->removeChild(next, true);
                EXPECT_FALSE(gone) << "the walk still holds it";
                parent->addChild(Node::create());
            };
        }
        // The pool still holds the parent until the next frame ends, so the pointer stays usable
        // for the count below.
        parent->removeFromParent();
        std::vector<int> everyOnce(static_cast<std::size_t>(count));
        std::iota(everyOnce.begin(), everyOnce.end(), 0);
        EXPECT_EQ(exits, everyOnce);
        for (int i = 0; i < count; ++i) EXPECT_EQ(destroyed[static_cast<std::size_t>(i)], i % 2 == 1) << "child " << i;
        // The even children stay, (count + 1) / 2 of them, and each of the count / 2 hooks added
        // one new node. For 3 children that is 2 + 1.
        EXPECT_EQ(parent->getChildrenCount(), static_cast<std::size_t>(count / 2 + (count + 1) / 2));
        harness.advance(0);
        for (int i = 0; i < count; ++i) EXPECT_TRUE(destroyed[static_cast<std::size_t>(i)]) << "child " << i;
    }
}

// A node carrying `Bytes` bytes of its own, all set to one value.
template <std::size_t Bytes>
class Payload : public Node {
public:
    explicit Payload(unsigned char fill) { bytes_.fill(fill); }
    // False as soon as one byte differs from the fill, which is how a write by an overlapping node
    // would show.
    bool whole(unsigned char fill) const {
        return std::all_of(bytes_.begin(), bytes_.end(), [fill](unsigned char b) { return b == fill; });
    }

private:
    std::array<unsigned char, Bytes> bytes_;
};

// Node blocks are kept for the next nodes: nodes of every size, made where others of every
// size were destroyed, on this thread or another, never share a byte.
TEST_F(NodeTest, NodesMadeWhereOthersWereDestroyedAreWholeAndApart) {
    struct Live {
        // Hides the payload's size, so that nodes of different types fit in one list. It captures
        // a bare pointer, which `node` in the same entry keeps valid.
        std::function<bool()> whole;
        RefPtr<Node> node;
        std::size_t bytes;
    };
    std::vector<Live> live;
    std::uint32_t draw = 7;
    // The fixed start makes each run repeat the same sequence, and unsigned overflow wraps by
    // definition. The result is 0 to 32767, taken from the higher bits because the low bits of
    // such a generator repeat quickly.
    const auto next = [&draw] { return draw = draw * 1103515245u + 12345u, (draw >> 16) & 0x7fff; };
    const auto make = [&](unsigned char fill) {
        const auto add = [&]<std::size_t Bytes>(Payload<Bytes>* node) {
            // The RefPtr takes its own reference before the one from `new` is released, so the
            // count never touches zero and the list ends up as the sole owner.
            live.push_back({[node, fill] { return node->whole(fill); }, RefPtr<Node>(node), sizeof(*node)});
            node->release();
        };
        switch (next() % 5) {
            case 0: add(new Payload<1>(fill)); break;
            case 1: add(new Payload<24>(fill)); break;
            case 2: add(new Payload<200>(fill)); break;
            case 3: add(new Payload<830>(fill)); break;  // about the largest kept
            default: add(new Payload<2000>(fill)); break;  // larger than any kept block
        }
    };
    const auto check = [&] {
        std::vector<std::pair<const char*, const char*>> spans;
        for (const Live& l : live) {
            ASSERT_TRUE(l.whole());
            // Node is the sole base of Payload, so its address is taken as the start of the whole
            // object, and `bytes` covers the Node part as well as the payload.
            const char* at = reinterpret_cast<const char*>(l.node.get());
            spans.emplace_back(at, at + l.bytes);
        }
        std::sort(spans.begin(), spans.end());
        // After sorting by start it is enough to compare neighbours: if each span ends at or
        // before the next one's start, no two overlap. Touching is allowed.
        for (std::size_t i = 1; i < spans.size(); ++i) ASSERT_LE(spans[i - 1].second, spans[i].first);
    };
    for (int round = 0; round < 20; ++round) {
        while (live.size() < 60) make(static_cast<unsigned char>(next()));
        check();
        // The list shrinks from 60 to 30 here, so the remainder is never taken by zero. The next
        // round then makes 30 nodes where these were.
        for (int i = 0; i < 30; ++i) live.erase(live.begin() + static_cast<std::ptrdiff_t>(next() % live.size()));
        check();
    }
    // Made and dropped on another thread, some of them this thread's.
    std::thread other([&] {
        // The rounds left exactly 30 nodes, made on the first thread, and this drops each of them
        // here. One more pass would take a remainder by zero.
        for (int i = 0; i < 30; ++i) live.erase(live.begin() + static_cast<std::ptrdiff_t>(next() % live.size()));
        while (live.size() < 60) make(static_cast<unsigned char>(next()));
        check();
    });
    // The list and the generator have no lock; they are shared safely because this thread touches
    // neither until the other has finished.
    other.join();
    while (live.size() < 90) make(static_cast<unsigned char>(next()));
    // Covers 60 nodes made on the finished thread beside 30 made on this one, which also destroys
    // them all when the list goes.
    check();
}

}  // namespace
}  // namespace engine::test
