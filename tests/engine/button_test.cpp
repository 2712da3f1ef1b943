// Push buttons: touches and clicks, swallowing, looks, images and titles.

#include "widget_fixture.h"

#include "render_fixture.h"

#include "engine/button.h"
#include "engine/scene.h"
#include "engine/event_listener_touch.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"

#include <functional>

namespace engine::test {
namespace {

using Strings = std::vector<std::string>;

// A 40 x 20 button centred on (100, 100): it covers x 80..120, y 90..110.
class ButtonTest : public WidgetTest {
protected:
    // The three images are different files, so no look borrows another's. record() writes the
    // button's events into the list with the given prefix, such as "button began".
    ui::Button* addButton() {
        ui::Button* button = ui::Button::create("ui/normal.png", "ui/pressed.png", "ui/disabled.png");
        button->setPosition(100, 100);
        scene->addChild(button);
        record(button, "button");
        return button;
    }
};

// setUp may be null when the button needs no change. touches also receives the button, so that a
// case can change it while a finger is down. The name goes to GoogleTest as it stands and must be
// a valid identifier.
struct ClickCase {
    const char* name;
    std::function<void(ui::Button&)> setUp;
    std::function<void(Harness&, ui::Button&)> touches;
    Strings expected;
};

class ButtonClick : public ButtonTest, public ::testing::WithParamInterface<ClickCase> {};

// The event list is compared whole, so an extra or missing event fails as surely as a wrong one.
// No case may leave the button highlighted, whether the touch ended, was cancelled or was dropped.
TEST_P(ButtonClick, ClicksOnlyOnAnUncancelledEndInside) {
    const ClickCase& c = GetParam();
    ui::Button* button = addButton();
    if (c.setUp) c.setUp(*button);
    c.touches(harness, *button);
    EXPECT_EQ(events, c.expected);
    EXPECT_FALSE(button->isHighlighted());
}

// The positions sit close to the edges on purpose. BeganOutside taps at x 79, one unit left of the
// button. At scale 2 the button covers x 60..140 and y 80..120, so (65, 85) hits it but would miss
// it at its normal size.
const ClickCase kClickCases[] = {
    {"Tap", nullptr, [](Harness& h, ui::Button&) { h.tap({100, 100}); }, {"button began", "button ended", "button click"}},
    {"MoveInsideThenEndInside", nullptr,
     [](Harness& h, ui::Button&) {
         h.touchDown({90, 95});
         h.touchMove({110, 105});
         h.touchUp({110, 105});
     },
     {"button began", "button moved", "button ended", "button click"}},
    {"EndOutsideIsCancelled", nullptr,
     [](Harness& h, ui::Button&) {
         // Lifting the finger outside is reported as cancelled, not ended, and brings no click.
         h.touchDown({100, 100});
         h.touchMove({200, 100});
         h.touchUp({200, 100});
     },
     {"button began", "button moved", "button cancelled"}},
    {"OutAndBackInClicks", nullptr,
     [](Harness& h, ui::Button&) {
         // Leaving the button does not give up the touch: moves outside are still reported, and
         // coming back before the end makes it a click again.
         h.touchDown({100, 100});
         h.touchMove({200, 100});
         h.touchMove({100, 100});
         h.touchUp({100, 100});
     },
     {"button began", "button moved", "button moved", "button ended", "button click"}},
    {"SystemCancel", nullptr,
     [](Harness& h, ui::Button&) {
         // A cancel from the system brings no click even though the finger is still inside.
         h.touchDown({100, 100});
         h.touchCancel({100, 100});
     },
     {"button began", "button cancelled"}},
    {"BeganOutside", nullptr, [](Harness& h, ui::Button&) { h.tap({79, 100}); }, {}},
    {"Disabled", [](ui::Button& b) { b.setEnabled(false); }, [](Harness& h, ui::Button&) { h.tap({100, 100}); }, {}},
    {"TouchOff", [](ui::Button& b) { b.setTouchEnabled(false); }, [](Harness& h, ui::Button&) { h.tap({100, 100}); }, {}},
    {"Hidden", [](ui::Button& b) { b.setVisible(false); }, [](Harness& h, ui::Button&) { h.tap({100, 100}); }, {}},
    {"TouchOffWhileHeldDropsTheTouch", nullptr,
     [](Harness& h, ui::Button& b) {
         // Touch is on again before the finger lifts, so the missing end shows that switching it
         // off dropped the held touch for good. No cancelled event is reported either.
         h.touchDown({100, 100});
         b.setTouchEnabled(false);
         b.setTouchEnabled(true);
         h.touchUp({100, 100});
     },
     {"button began"}},
    {"ScaledButtonCoversMore", [](ui::Button& b) { b.setScale(2); }, [](Harness& h, ui::Button&) { h.tap({65, 85}); },
     {"button began", "button ended", "button click"}},
};
INSTANTIATE_TEST_SUITE_P(Touches, ButtonClick, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// behindHearsIt is written out instead of being derived from swallow, so each row states its
// outcome in full. setBeforeInit chooses which of the two ways of building the button is used.
struct SwallowCase {
    const char* name;
    bool setBeforeInit;
    bool swallow;
    bool behindHearsIt;
};

class ButtonSwallow : public ButtonTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(ButtonSwallow, ASwallowingButtonKeepsTheTouchFromWhatLiesBehind) {
    const SwallowCase& c = GetParam();
    // A listener on a node drawn before the button, so behind it.
    Node* behind = addNode();
    auto* listener = EventListenerTouchOneByOne::create();
    // Only the start of the touch is recorded here, so a touch that passes through adds exactly
    // one entry to the list.
    listener->onTouchBegan = [this](Touch*, Event*) {
        events.push_back("behind began");
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, behind);

    ui::Button* button = nullptr;
    if (c.setBeforeInit) {
        // As a subclass does it: the flag is set on the bare object, then the images are loaded.
        button = new ui::Button();
        // init() must keep a flag that was set before it. Writing the default back would break the
        // OffBeforeInit case, since swallowing is on by default.
        button->setSwallowTouches(c.swallow);
        ASSERT_TRUE(button->init("ui/normal.png", "ui/pressed.png", ""));
        // The object came from plain new, so its first reference is handed to the autorelease pool
        // here. The scene holds its own once the button is added, just as with a button from
        // create().
        button->autorelease();
    } else {
        button = ui::Button::create("ui/normal.png");
        button->setSwallowTouches(c.swallow);
    }
    EXPECT_EQ(button->isSwallowTouches(), c.swallow);
    button->setPosition(100, 100);
    scene->addChild(button);
    record(button, "button");

    harness.tap({100, 100});
    Strings expected{"button began"};
    // The button lies in front and hears the touch first, so the listener's entry belongs between
    // the button's start and its end.
    if (c.behindHearsIt) expected.push_back("behind began");
    expected.insert(expected.end(), {"button ended", "button click"});
    EXPECT_EQ(events, expected);
}

// The rows pair both values of the flag with both moments of setting it. OnByDefault sets the
// value it already has, through the ordinary create().
const SwallowCase kSwallowCases[] = {
    {"OnByDefault", false, true, false},
    {"OffAfterInit", false, false, true},
    {"OffBeforeInit", true, false, true},
    {"OnBeforeInit", true, true, false},
};
INSTANTIATE_TEST_SUITE_P(Flags, ButtonSwallow, ::testing::ValuesIn(kSwallowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ShowsItsPressedLookWhileHeldAndItsDisabledLookWhenDisabled) {
    ui::Button* button = addButton();
    Sprite* normal = button->getImageFor(ui::Button::Look::Normal);
    Sprite* pressed = button->getImageFor(ui::Button::Look::Pressed);
    Sprite* disabled = button->getImageFor(ui::Button::Look::Disabled);
    ASSERT_TRUE(normal && pressed && disabled);
    // With images for the states loaded, each must have a sprite of its own; a shared pointer
    // would mean the normal one was borrowed.
    EXPECT_NE(pressed, normal);
    EXPECT_NE(disabled, normal);
    EXPECT_EQ(button->getLook(), ui::Button::Look::Normal);

    harness.touchDown({100, 100});
    EXPECT_EQ(button->getLook(), ui::Button::Look::Pressed);
    // The pressed look follows the finger, not the touch: it goes as soon as the finger is
    // outside, while the touch is still held.
    harness.touchMove({300, 100});
    EXPECT_EQ(button->getLook(), ui::Button::Look::Normal) << "the finger left it";
    // Ends the touch before the button is disabled, so the disabled look is tested without a
    // finger still down.
    harness.touchUp({300, 100});

    button->setEnabled(false);
    EXPECT_EQ(button->getLook(), ui::Button::Look::Disabled);
    // A disabled button must not react to a touch at all, so its look stays the same while the
    // finger is down.
    harness.touchDown({100, 100});
    EXPECT_EQ(button->getLook(), ui::Button::Look::Disabled);
    harness.touchUp({100, 100});
    button->setEnabled(true);
    EXPECT_EQ(button->getLook(), ui::Button::Look::Normal);
}

TEST_F(ButtonTest, StatesWithoutAnImageBorrowTheNormalOne) {
    // Covers both ways of having no image: an empty name and a file that does not exist. Neither
    // makes create() fail.
    ui::Button* button = ui::Button::create("ui/normal.png", "", "ui/no-such-image.png");
    ASSERT_NE(button, nullptr) << "a missing image leaves the state without one";
    Sprite* normal = button->getImageFor(ui::Button::Look::Normal);
    ASSERT_NE(normal, nullptr);
    // Borrowing means returning the very same sprite, not a copy with equal contents.
    EXPECT_EQ(button->getImageFor(ui::Button::Look::Pressed), normal);
    EXPECT_EQ(button->getImageFor(ui::Button::Look::Disabled), normal);
    EXPECT_EQ(button->getContentSize(), (Size{40, 20}));
}

TEST_F(ButtonTest, ImagesReloadAndComeFromSpriteFramesToo) {
    ui::Button* button = addButton();
    EXPECT_EQ(button->getContentSize(), (Size{40, 20}));
    // Loading again replaces all three states. The empty names drop the earlier pressed image, so
    // that state goes back to borrowing the normal one.
    button->loadTextures("ui/wide.png", "", "");
    EXPECT_EQ(button->getContentSize(), (Size{60, 30}));
    EXPECT_EQ(button->getImageFor(ui::Button::Look::Pressed), button->getImageFor(ui::Button::Look::Normal));

    Texture* sheet = TextureCache::getInstance()->addImage("ui/wide.png");
    ASSERT_NE(sheet, nullptr);
    // The frame covers 25 x 15 of a 60 x 30 picture, so the size checked below shows that the
    // button follows the frame and not the whole texture.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 25, 15)), "test-frame.png");
    button->loadTextures("test-frame.png", "", "", ui::TextureResType::Plist);
    EXPECT_EQ(button->getContentSize(), (Size{25, 15}));
    // The frame cache is shared, so the test's entry is taken out again for the tests that follow.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("test-frame.png");

    // The caller's children and tags are the caller's own: the images are not among them.
    EXPECT_EQ(button->getChildrenCount(), 0u);
    // Tag 7 on a child and tag 42 on the button must be found again, which they would not be if
    // the button kept its images or its own bookkeeping under the caller's tags.
    button->addChild(Node::create(), 0, 7);
    button->setTag(42);
    EXPECT_NE(button->getChildByTag(7), nullptr);
    EXPECT_EQ(scene->getChildByTag(42), button);
}

TEST_F(ButtonTest, ABareButtonIsSizedByItsTitle) {
    ui::Button* button = ui::Button::create();
    EXPECT_TRUE(button->isTouchEnabled());
    // With neither image nor title the size is zero, so the later size can only come from the
    // label.
    EXPECT_EQ(button->getContentSize(), (Size{}));
    button->setTitleText("Back");
    button->setTitleFontSize(20);
    button->setTitleColor(Color3B::YELLOW);
    ASSERT_NE(button->getTitleLabel(), nullptr);
    EXPECT_EQ(button->getTitleText(), "Back");
    EXPECT_EQ(button->getTitleLabel()->getString(), "Back");
    EXPECT_EQ(button->getTitleLabel()->getFontSize(), 20);
    EXPECT_EQ(button->getTitleLabel()->getTextColor(), (Color4B{Color3B::YELLOW, 255}));
    // Kept from before the text changes, so that the longer title can be compared with it.
    const Size size = button->getContentSize();
    EXPECT_EQ(size, button->getTitleLabel()->getContentSize());
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);

    button->setTitleText("Back to the menu");
    EXPECT_GT(button->getContentSize().width, size.width);

    button->setPosition(240, 160);
    scene->addChild(button);
    record(button, "title");
    // The tap lands in the middle of the title, which shows that the area for touches is taken
    // from the label as well.
    harness.tap({240, 160});
    EXPECT_EQ(events, (Strings{"title began", "title ended", "title click"}));
}

class ButtonDrawing : public render_test::RenderTest {
protected:
    // The images are written in the constructor, which runs before SetUp(), so they exist before a
    // test body asks for them. Plain red and plain green make it clear from one pixel which image
    // was drawn.
    ButtonDrawing() : searchPath_(harness.writableDirectory()) {
        media_test::writePng(harness.writableDirectory() + "/ui/normal.png", 40, 20, {200, 0, 0, 255});
        media_test::writePng(harness.writableDirectory() + "/ui/pressed.png", 40, 20, {0, 200, 0, 255});
    }
    void TearDown() override {
        // The cached textures go first, before the base fixture takes down what they were made
        // with.
        TextureCache::getInstance()->removeAllTextures();
        RenderTest::TearDown();
    }
    media_test::ScopedSearchPath searchPath_;
};

TEST_F(ButtonDrawing, PressedAndDisabledLooksAreDrawn) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    harness.advance(0);
    ui::Button* withPressed = ui::Button::create("ui/normal.png", "ui/pressed.png");
    ui::Button* plain = ui::Button::create("ui/normal.png");
    withPressed->setPosition(100, 100);
    plain->setPosition(300, 100);
    scene->addChild(withPressed);
    scene->addChild(plain);
    // The middle of the button at x, drawn now, is near the colour (tints round).
    auto looks = [&](int x, render_test::Rgba colour) {
        draw(*scene);
        return render_test::near(at(x, 220), colour);
    };
    EXPECT_PRED2(looks, 100, (render_test::Rgba{200, 0, 0}));
    EXPECT_PRED2(looks, 300, (render_test::Rgba{200, 0, 0}));

    harness.touchDown({100, 100});
    EXPECT_PRED2(looks, 100, (render_test::Rgba{0, 200, 0})) << "its pressed image";
    harness.touchUp({100, 100});
    harness.touchDown({300, 100});
    // Without a pressed image the normal one is drawn at three quarters of its brightness: 200 x
    // 0.75 = 150.
    EXPECT_PRED2(looks, 300, (render_test::Rgba{150, 0, 0})) << "darker without a pressed image";
    harness.touchUp({300, 100});

    plain->setEnabled(false);
    // A disabled button without its own image is drawn at half brightness, so 200 becomes 100. The
    // finger was lifted first, so the pressed tint plays no part.
    EXPECT_PRED2(looks, 300, (render_test::Rgba{100, 0, 0})) << "dimmed without a disabled image";
}

TEST_F(ButtonDrawing, ADisabledTitleIsDimmedAndStillFadesWithItsButton) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    harness.advance(0);
    ui::Button* button = ui::Button::create();
    button->setTitleFontSize(30);
    button->setTitleText("Play");
    button->setPosition(240, 160);
    scene->addChild(button);
    auto brightest = [&] {
        draw(*scene);
        int most = 0;
        // The predicate is there for its side effect: it keeps the highest red value and then
        // returns false through the comma operator, so no pixel counts as a match. Red is enough
        // because the title is white.
        inkWhere([&](render_test::Rgba c) { return most = std::max(most, c.r), false; });
        return most;
    };
    struct Case {
        bool enabled;
        std::uint8_t opacity;
        int expected;  // the white title's brightest pixel over black
    };
    // Dimming and fading multiply: half of 255 is about 128, and at opacity 100 that leaves 128 x
    // 100 / 255, about 50. The tolerance of 2 absorbs the rounding of the two steps.
    for (const Case& c : {Case{true, 255, 255}, Case{false, 255, 128}, Case{false, 100, 50}, Case{false, 0, 0}}) {
        button->setEnabled(c.enabled);
        // Set after the button was disabled, so the dimming must not overwrite the opacity or
        // block a later change to it. The same button serves all four cases, so each also starts
        // from the previous one's state.
        button->setOpacity(c.opacity);
        // The cast to int makes the message show a number; a std::uint8_t would be printed as a
        // character.
        EXPECT_NEAR(brightest(), c.expected, 2) << "enabled " << c.enabled << ", opacity " << int(c.opacity);
    }
}

}  // namespace
}  // namespace engine::test
