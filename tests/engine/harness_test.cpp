// The headless harness's own services: the tree dump, tag paths, waiting, the writable
// directory.

#include "engine_fixture.h"

#include "engine/actions_compound.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/file_utils.h"
#include "engine/layer.h"

#include <filesystem>

namespace engine::test {
namespace {

using HarnessTest = EngineTest;

// Gives the tree dump a node with a description, which it prints in quotes at the end of the
// node's line.
class Caption : public Node {
public:
    std::string describe() const override { return "slYouWin"; }
};

TEST_F(HarnessTest, DumpTreeShowsEveryNodeInDrawingOrder) {
    Layer* layer = Layer::create();
    scene->addChild(layer, 0, 2022);
    Node* badge = Node::create();
    badge->setPosition(10.5f, -3);
    badge->setContentSize({30, 40});
    badge->setOpacity(199);
    badge->setVisible(false);
    layer->addChild(badge, 1, 5);
    // Added after the badge but with z -1 against 1, so it must come first in the dump. The badge
    // is hidden and is still listed, with visible=0.
    layer->addChild(makeAutoreleased<Caption>(), -1, 303);
    EXPECT_EQ(harness.dumpTree(),
              "Scene tag=-1 pos=(0,0) size=(480,320) visible=1 opacity=255\n"
              "  Layer tag=2022 pos=(0,0) size=(480,320) visible=1 opacity=255\n"
              "    test::(anonymous namespace)::Caption tag=303 pos=(0,0) size=(0,0) visible=1 opacity=255 "
              "\"slYouWin\"\n"
              "    Node tag=5 pos=(10.5,-3) size=(30,40) visible=0 opacity=199\n");
    // A path is followed one child tag at a time, from the scene unless another start is given.
    // {7, 5} fails at its first step, although a node with tag 5 exists deeper down.
    EXPECT_EQ(harness.findByTagPath({2022, 5}), badge);
    EXPECT_EQ(harness.findByTagPath({2022, 6}), nullptr);
    EXPECT_EQ(harness.findByTagPath({7, 5}), nullptr);
    EXPECT_EQ(harness.findByTagPath({5}, layer), badge);
}

TEST_F(HarnessTest, AdvanceUntilStopsWhenThePredicateHoldsOrAtTheLimit) {
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(1.5f), Hide::create()));
    // The node hides itself after 1.5 seconds, well before the limit of 10, so the clock must stop
    // at exactly that moment.
    EXPECT_TRUE(harness.advanceUntil([&] { return !node->isVisible(); }, 10, 0));
    EXPECT_DOUBLE_EQ(harness.now(), 1.5);
    // The node stays hidden, so the wait runs to its limit. That counts from the call, not from
    // the start: 1.5 + 2 = 3.5.
    EXPECT_FALSE(harness.advanceUntil([&] { return node->isVisible(); }, 2));
    EXPECT_NEAR(harness.now(), 3.5, 1e-9);
}

TEST_F(HarnessTest, AdvanceToNextEventIsFalseWhenNothingIsDue) {
    EXPECT_FALSE(harness.advanceToNextEvent());
    // The two delays end at 0.4 and at 0.4 + 0.6 = 1.0, so there are two events to step to and
    // then none. The comparisons allow a small error because these floats are not exact.
    addNode()->runAction(Sequence::create(DelayTime::create(0.4f), DelayTime::create(0.6f)));
    EXPECT_TRUE(harness.advanceToNextEvent());
    EXPECT_NEAR(harness.now(), 0.4, 1e-6);
    EXPECT_TRUE(harness.advanceToNextEvent());
    EXPECT_NEAR(harness.now(), 1.0, 1e-6);
    EXPECT_FALSE(harness.advanceToNextEvent());
}

TEST(HarnessDirectory, EachHarnessWritesToAFreshDirectoryItRemovesAtTheEnd) {
    std::string first;
    {
        // The inner block ends this harness's life, so that the removal of its directory can be
        // checked afterwards. The path is copied out first.
        Harness harness;
        first = harness.writableDirectory();
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), first);
        EXPECT_TRUE(std::filesystem::is_directory(first));
        EXPECT_TRUE(std::filesystem::is_empty(first));
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    Harness second;
    EXPECT_NE(second.writableDirectory(), first);
}

TEST(HarnessDirectory, TheFrameSizeIsTheOneAsked) {
    Harness harness(Harness::Options{{1024, 768}, {}});
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(1024, 768));
    // The visible height stays 320 and the width follows the shape of the frame: 1024 / 768 * 320
    // is about 426.67.
    EXPECT_NEAR(Director::getInstance()->getVisibleSize().width, 1024.0f / 768 * 320, 1e-3);
}

}  // namespace
}  // namespace engine::test
