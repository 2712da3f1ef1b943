// Scroll views: automatic scrolls on virtual time, drags taken over from the widgets inside,
// bounce and glide, content offsets, clipping.

#include "render_fixture.h"
#include "widget_fixture.h"

#include "engine/button.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"

#include <limits>

namespace engine::test {
namespace {

using Strings = std::vector<std::string>;

// A game list: a horizontal view over the whole 480 x 320 screen, five entries 192 points
// apart in a container 1152 points wide, so the offset runs from 0 to -672.
class ScrollViewTest : public WidgetTest {
protected:
    ui::ScrollView* addList() {
        ui::ScrollView* list = ui::ScrollView::create();
        list->setDirection(ui::ScrollView::Direction::Horizontal);
        list->setAnchorPoint({0.5f, 0.5f});
        list->setPosition(240, 160);
        list->setContentSize({480, 320});
        list->setInnerContainerSize({1152, 320});
        list->setBounceEnabled(true);
        list->setSwallowTouches(false);
        list->setScrollBarEnabled(false);
        scene->addChild(list);
        return list;
    }
    ui::Button* addEntry(ui::ScrollView* list, float x, bool swallow) {
        ui::Button* entry = ui::Button::create("ui/normal.png", "ui/pressed.png");
        entry->setSwallowTouches(swallow);
        entry->setPosition(x, 160);
        list->addChild(entry);
        return entry;
    }
    static float offsetX(const ui::ScrollView* list) { return list->getInnerContainer()->getPositionX(); }
};

class ScrollViewPaging : public ScrollViewTest, public ::testing::WithParamInterface<Drive> {};

TEST_P(ScrollViewPaging, AnAttenuatedScrollSlowsDownAndEndsExactlyOnTheTarget) {
    ui::ScrollView* list = addList();
    list->scrollToPercentHorizontal(50, 0.5f, true);
    EXPECT_EQ(offsetX(list), 0) << "nothing moves before time passes";
    EXPECT_TRUE(list->isAutoScrolling());

    drive(GetParam(), 0.25);
    // Half the time gone, well over half the way done: -336 * (1 - 0.5^3).
    EXPECT_NEAR(offsetX(list), -294, 0.5);
    drive(GetParam(), 0.25);
    EXPECT_EQ(offsetX(list), -336);
    EXPECT_FALSE(list->isAutoScrolling());
    drive(GetParam(), 1);
    EXPECT_EQ(offsetX(list), -336);

    // Steady when not attenuated: a quarter of the time, a quarter of the way.
    list->scrollToPercentHorizontal(100, 1.0f, false);
    drive(GetParam(), 0.25);
    EXPECT_NEAR(offsetX(list), -336 - 84, 0.5);
    drive(GetParam(), 0.75);
    EXPECT_EQ(offsetX(list), -672);
}

TEST_F(ScrollViewTest, JumpingFromEventToEventFinishesAScrollAndAStoppedOneIsNoEvent) {
    ui::ScrollView* list = addList();
    const double start = harness.now();
    list->scrollToPercentHorizontal(100, 0.5f, true);
    EXPECT_TRUE(harness.advanceToNextEvent());
    EXPECT_DOUBLE_EQ(harness.now() - start, 0.5);
    EXPECT_EQ(offsetX(list), -672);
    EXPECT_FALSE(list->isMoving());
    EXPECT_FALSE(harness.advanceToNextEvent());

    list->scrollToPercentHorizontal(0, 1.0f, false);
    harness.advance(0.25);
    list->stopAutoScroll();
    EXPECT_FALSE(harness.advanceToNextEvent());
    EXPECT_NEAR(offsetX(list), -504, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Drives, ScrollViewPaging, ::testing::Values(Drive::Frames, Drive::OneStep),
                         [](const auto& info) { return driveName(info.param); });

TEST_F(ScrollViewTest, ScrollTargetsStayInRangeAndStopsHoldThePlace) {
    ui::ScrollView* list = addList();
    const std::pair<float, float> cases[] = {{0, 0}, {25, -168}, {100, -672}, {150, -672}, {-20, 0}};
    for (auto [percent, expected] : cases) {
        list->scrollToPercentHorizontal(percent, 0, true);
        EXPECT_EQ(offsetX(list), expected) << percent << " %";
    }
    list->scrollToPercentHorizontal(std::numeric_limits<float>::quiet_NaN(), 0, true);
    EXPECT_EQ(offsetX(list), 0) << "a percentage that is no number changes nothing";
    list->scrollToPercentHorizontal(std::numeric_limits<float>::infinity(), 0.5f, true);
    EXPECT_FALSE(list->isMoving());

    list->scrollToPercentHorizontal(100, 1, false);
    harness.advance(0.5);
    list->stopAutoScroll();
    harness.advance(1);
    EXPECT_NEAR(offsetX(list), -336, 0.5);

    list->scrollToPercentHorizontal(0, 1, false);
    harness.advance(0.5);
    list->stopScroll();
    harness.advance(1);
    EXPECT_NEAR(offsetX(list), -168, 0.5);
}

TEST_F(ScrollViewTest, AScrollAskedForOffStageStartsWhenTheViewEnters) {
    ui::ScrollView* list = ui::ScrollView::create();
    list->setDirection(ui::ScrollView::Direction::Horizontal);
    list->setContentSize({480, 320});
    list->setInnerContainerSize({1152, 320});
    list->scrollToPercentHorizontal(100, 0.5f, false);
    RefPtr<Node> holder = Node::create();
    holder->addChild(list);
    harness.advance(2);
    EXPECT_EQ(offsetX(list), 0);
    scene->addChild(holder);
    harness.advance(0.25);
    EXPECT_NEAR(offsetX(list), -336, 0.5);
}

struct DragCase {
    const char* name;
    bool entrySwallows;
    std::vector<float> moveTo;  // x of each move, from a touch down at x 192
    float offsetAfter;          // inner-container x once the finger is lifted
    Strings expected;           // the list's and the entry's callbacks, in order
};

class ScrollViewDrag : public ScrollViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ScrollViewDrag, ADragOnANonSwallowingEntryMovesTheListAndCancelsTheEntry) {
    const DragCase& c = GetParam();
    ui::ScrollView* list = addList();
    list->setInertiaScrollEnabled(false);
    ui::Button* entry = addEntry(list, 192, c.entrySwallows);
    record(entry, "entry");

    std::vector<float> offsetsSeenByTheList;
    list->addTouchEventListener([&](Ref*, ui::TouchEventType type) {
        events.push_back(std::string("list ") + typeName(type));
        if (type == ui::TouchEventType::Moved) offsetsSeenByTheList.push_back(offsetX(list));
    });

    harness.touchDown({192, 160});
    for (float x : c.moveTo) harness.touchMove({x, 160});
    harness.touchUp({c.moveTo.empty() ? 192 : c.moveTo.back(), 160});
    EXPECT_EQ(events, c.expected);
    EXPECT_EQ(offsetX(list), c.offsetAfter);
    if (!c.entrySwallows && !c.moveTo.empty() && c.moveTo.back() < 180) {
        // The list reads its container during the drag: it follows the finger once dragging.
        EXPECT_EQ(offsetsSeenByTheList.back(), c.moveTo.back() - 192);
    }
}

const DragCase kDragCases[] = {
    {"TapClicksTheEntry", false, {}, 0, {"list began", "entry began", "list ended", "entry ended", "entry click"}},
    {"SmallJitterIsStillATap", false, {188}, 0,
     {"list began", "entry began", "list moved", "entry moved", "list ended", "entry ended", "entry click"}},
    {"DragIsTakenOver", false, {188, 150, 92}, -100,
     {"list began", "entry began", "list moved", "entry moved", "entry cancelled", "list moved", "list moved",
      "list ended"}},
    {"SwallowingEntryKeepsTheDrag", true, {188, 150, 92}, 0,
     {"entry began", "entry moved", "entry moved", "entry moved", "entry cancelled"}},
};
INSTANTIATE_TEST_SUITE_P(Drags, ScrollViewDrag, ::testing::ValuesIn(kDragCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, ALongDragFromTheSelectedEntryPagesOnceAndTheScrollEndsOnTheNextPage) {
    // The menu's way of paging: past 100 points of drag the list switches its touch off and
    // scrolls to the next page, switching touch back on after 0.3 s.
    ui::ScrollView* list = addList();
    ui::Button* entry = addEntry(list, 192, false);
    record(entry, "entry");
    int page = 0;
    float dragStart = 0;
    list->addTouchEventListener([&](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::Began) dragStart = offsetX(list);
        if (type != ui::TouchEventType::Moved || offsetX(list) >= dragStart - 100) return;
        ++page;
        list->setTouchEnabled(false);
        list->scrollToPercentHorizontal(25.0f * page, 1.0f, true);
        list->scheduleOnce([list](float) { list->setTouchEnabled(true); }, 0.3f, "touch");
    });

    harness.touchDown({192, 160});
    for (float x = 187; x >= 37; x -= 10) harness.touchMove({x, 160});
    harness.touchUp({37, 160});
    EXPECT_EQ(page, 1) << "one step, however far the finger went";
    EXPECT_EQ(events, (Strings{"entry began", "entry moved", "entry cancelled"}));
    EXPECT_EQ(offsetX(list), -105) << "where the finger was when the list let go of it";

    harness.advance(1);
    EXPECT_EQ(offsetX(list), -168);
    EXPECT_TRUE(list->isTouchEnabled());
}

TEST_F(ScrollViewTest, ADragBeginningBesideTheEntriesIsTheListsOwn) {
    ui::ScrollView* list = addList();
    list->setInertiaScrollEnabled(false);
    addEntry(list, 192, false);
    record(list, "list");
    harness.touchDown({300, 100});
    harness.touchMove({250, 100});
    harness.touchMove({200, 130});  // across moves are ignored by a horizontal list
    EXPECT_EQ(offsetX(list), -100);
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), 0);
    harness.touchUp({200, 130});
    EXPECT_EQ(events, (Strings{"list began", "list moved", "list moved", "list ended"}));
}

TEST_F(ScrollViewTest, SwitchingTouchOffMidDragDropsTheTouch) {
    ui::ScrollView* list = addList();
    list->setInertiaScrollEnabled(false);
    record(list, "list");
    harness.touchDown({300, 100});
    harness.touchMove({250, 100});
    list->setTouchEnabled(false);
    list->setTouchEnabled(true);
    harness.touchMove({100, 100});
    harness.touchUp({100, 100});
    EXPECT_EQ(offsetX(list), -50);
    EXPECT_EQ(events, (Strings{"list began", "list moved"}));
}

struct ReleaseCase {
    const char* name;
    bool bounce, inertia;
    std::vector<float> moveTo;  // from a touch down at x 300, one move per frame
    float offsetAtRelease;
    float offsetLater;          // once everything has settled
};

class ScrollViewRelease : public ScrollViewTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ScrollViewRelease, BounceAndInertiaDecideWhereTheContentSettles) {
    const ReleaseCase& c = GetParam();
    ui::ScrollView* list = addList();
    list->setBounceEnabled(c.bounce);
    list->setInertiaScrollEnabled(c.inertia);
    harness.touchDown({300, 100});
    for (float x : c.moveTo) {
        harness.advance(1.0 / 60);
        harness.touchMove({x, 100});
    }
    harness.touchUp({c.moveTo.back(), 100});
    EXPECT_EQ(offsetX(list), c.offsetAtRelease);
    harness.advance(2);
    EXPECT_NEAR(offsetX(list), c.offsetLater, 0.01);
    EXPECT_FALSE(list->isMoving());
}

const ReleaseCase kReleaseCases[] = {
    // Past the left edge (offset 0) by 100 points of finger: half of it shows, then springs back.
    {"BouncePastTheEdgeSpringsBack", true, false, {350, 400}, 50, 0},
    {"NoBounceStopsAtTheEdge", false, false, {350, 400}, 0, 0},
    // 10 points a frame is 600 points a second: a glide of 600^2 / (2 * 2500) = 72 points on.
    {"InertiaGlidesOn", false, true, {290, 280, 270}, -30, -102},
    {"NoInertiaStops", false, false, {290, 280, 270}, -30, -30},
    // A glide never carries the content past an edge.
    {"InertiaStopsAtTheFarEdge", false, true, {200, 0, -200, -370}, -670, -672},
};
INSTANTIATE_TEST_SUITE_P(Releases, ScrollViewRelease, ::testing::ValuesIn(kReleaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rules page: a vertical view of 480 x 320 with a 480 x 1000 page as its container.
class VerticalScrollViewTest : public WidgetTest {
protected:
    ui::ScrollView* addPage(float pageHeight) {
        ui::ScrollView* view = ui::ScrollView::create();
        view->setDirection(ui::ScrollView::Direction::Vertical);
        view->setContentSize({480, 320});
        view->setContainer(LayerColor::create({255, 255, 255, 255}, 480, pageHeight));
        scene->addChild(view);
        return view;
    }
};

TEST_F(VerticalScrollViewTest, TheContentOffsetIsKeptInRange) {
    struct Case {
        float pageHeight;
        Vec2 asked, kept;
    };
    const Case cases[] = {
        {1000, {0, -500}, {0, -500}},  // inside the range -680..0
        {1000, {0, -680}, {0, -680}},  // the top of the page at the top of the view
        {1000, {0, -900}, {0, -680}},
        {1000, {0, 40}, {0, 0}},       // the bottom of the page at the bottom of the view
        {1000, {-30, -10}, {0, -10}},  // the page is as wide as the view
        {200, {0, 0}, {0, 120}},       // a short page stays at the top
        {200, {0, -50}, {0, 120}},
    };
    for (const Case& c : cases) {
        ui::ScrollView* view = addPage(c.pageHeight);
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.kept) << c.pageHeight << " asked " << c.asked.x << "," << c.asked.y;
        EXPECT_EQ(view->getInnerContainerSize(), (Size{480, c.pageHeight}));
        view->removeFromParent();
    }
}

TEST_F(VerticalScrollViewTest, DraggingScrollsUpAndDownWithinTheRange) {
    ui::ScrollView* view = addPage(1000);
    view->setInertiaScrollEnabled(false);
    view->setContentOffset({0, 320 - 1000 * 1.05f / 1.1f});
    const float start = view->getContentOffset().y;
    harness.touchDown({200, 100});
    harness.touchMove({260, 200});  // up by 100, sideways ignored
    EXPECT_EQ(view->getContentOffset(), (Vec2{0, start + 100}));
    harness.touchMove({260, 150});
    EXPECT_NEAR(view->getContentOffset().y, start + 50, 0.01);
    harness.touchMove({260, -600});
    EXPECT_EQ(view->getContentOffset(), (Vec2{0, -680}));
    harness.touchUp({260, -600});
}

class ScrollViewDrawing : public render_test::RenderTest {};

TEST_F(ScrollViewDrawing, ContentOutsideTheViewIsClippedAndCannotBeTouched) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    harness.advance(0);
    ui::ScrollView* view = ui::ScrollView::create();
    view->setDirection(ui::ScrollView::Direction::Horizontal);
    view->setScrollBarEnabled(false);
    view->setPosition(100, 100);
    view->setContentSize({100, 50});
    view->setInnerContainerSize({400, 50});
    // A strip of the container's whole width, and a button off to the right of the view.
    view->addChild(LayerColor::create({255, 0, 0, 255}, 400, 50));
    ui::Button* hidden = ui::Button::create();
    hidden->setTitleText("far away");
    hidden->setPosition(300, 25);
    view->addChild(hidden);
    scene->addChild(view);

    draw(*scene);
    EXPECT_EQ(inkOf({255, 0, 0}), filled(100, 170, 100, 50));
    EXPECT_FALSE(hidden->hitTest({400, 125}));
    view->setContentOffset({-250, 0});
    EXPECT_TRUE(hidden->hitTest({150, 125}));

    view->setScrollBarEnabled(true);
    draw(*scene);
    const render_test::PixelBox bar = inkWhere([](render_test::Rgba c) { return c.g > 0 && c.r < 255; });
    EXPECT_EQ(bar.h, 4) << "a thin bar along the bottom edge";
    EXPECT_EQ(bar.y + bar.h, 220);
    EXPECT_NEAR(bar.w, 25, 1) << "the view's share of the content";
}

}  // namespace
}  // namespace engine::test
