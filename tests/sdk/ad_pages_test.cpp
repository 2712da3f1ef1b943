// The pages the engine draws for the ads service: the countdown that earns only when it runs
// out, the close button, and no touch reaching the scene beneath.
#include "sdk/ad_pages.h"
#include "sdk/ads.h"

#include "engine/director.h"
#include "engine/event_listener_touch.h"
#include "engine/harness.h"
#include "engine/label.h"
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Draws pages in a running scene and moves time by hand, so countdowns take no real time. Page
// callbacks land in `events` in the order they are made.
class AdPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        harness.advance(0);
        // The braces mark where the seconds left go, so 5 seconds reads "in 5 s".
        texts.countdown = "in {} s";
        texts.rewardEarned = "earned";
    }

    // Presents a page that notes its callbacks in `events`, and draws it.
    void present(sdk::ads::AdFormat format, int seconds) {
        sdk::ads::Presenter::Callbacks callbacks;
        callbacks.shown = [this] { events.push_back("shown"); };
        callbacks.earned = [this] { events.push_back("earned"); };
        callbacks.closed = [this] { events.push_back("closed"); };
        // The callbacks capture the fixture, so they may be called only while it lives. A failed
        // assertion here returns from this helper, not from the test.
        ASSERT_TRUE(presenter->present(format, {"img/none.png", "title", "text"}, texts, seconds, callbacks));
        harness.advance(0);
    }

    // Looked up afresh on each call, because the page can be closed or moved to another scene;
    // null means no page is showing.
    engine::Node* page() const { return harness.findByTagPath({sdk::ads::kAdPageTag}); }

    // Returns "(none)" when there is no label, which keeps a missing countdown apart from one with
    // empty text.
    std::string countdown() const {
        auto* label = dynamic_cast<engine::Label*>(harness.findByTagPath({sdk::ads::kAdPageTag, sdk::ads::kAdCountdownTag}));
        return label ? label->getString() : "(none)";
    }

    void tapClose() {
        engine::Node* close = harness.findByTagPath({sdk::ads::kAdPageTag, sdk::ads::kAdCloseTag});
        ASSERT_NE(close, nullptr);
        const engine::Size size = close->getContentSize();
        // The middle of the button is given in its own coordinates and converted, so the tap lands
        // wherever the page placed the button.
        harness.tap(close->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f}));
        harness.advance(0);
    }

    // Members are destroyed in reverse order, so the harness outlives the presenter.
    engine::Harness harness;
    std::shared_ptr<sdk::ads::Presenter> presenter = sdk::ads::enginePresenter();
    sdk::ads::PageTexts texts;
    std::vector<std::string> events;
};

TEST_F(AdPagesTest, TheCountdownEarnsWhenItRunsOutAndNotBefore) {
    present(sdk::ads::AdFormat::Rewarded, 5);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"shown"});
    EXPECT_EQ(countdown(), "in 5 s");
    harness.advance(1.0);
    EXPECT_EQ(countdown(), "in 4 s");
    // 4.95 seconds have passed by now. The 0.05 left is shown as 1, so the display rounds up and
    // does not reach zero early.
    harness.advance(3.95);
    EXPECT_EQ(countdown(), "in 1 s");
    EXPECT_EQ(events, std::vector<std::string>{"shown"}) << "50 ms before the end";
    // Brings the total to 5.05 seconds, just past the end.
    harness.advance(0.1);
    EXPECT_EQ(countdown(), "earned");
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "earned"}));
    tapClose();
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "earned", "closed"}));
}

TEST_F(AdPagesTest, ClosingBeforeTheEndEarnsNothing) {
    present(sdk::ads::AdFormat::Rewarded, 5);
    harness.advance(2);
    tapClose();
    // Goes well past the original five seconds, so a countdown still running after the close would
    // show up as "earned".
    harness.advance(10);
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "closed"}));
}

TEST_F(AdPagesTest, AnInterstitialHasNoCountdownAndTakesEveryTouch) {
    // Counts the touches that get through to the scene under the page.
    int beneath = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++beneath;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, engine::Director::getInstance()->getRunningScene());

    present(sdk::ads::AdFormat::Interstitial, 5);
    EXPECT_EQ(countdown(), "(none)");
    harness.tap({100, 100});
    // Twice the seconds given to present, which must neither close an interstitial nor earn
    // anything.
    harness.advance(10);
    EXPECT_EQ(beneath, 0) << "the page swallows touches";
    EXPECT_NE(page(), nullptr) << "only the close button closes it";
    tapClose();
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "closed"}));
    // The same point as before, so the only difference is that the page is gone.
    harness.tap({100, 100});
    EXPECT_EQ(beneath, 1) << "touches reach the scene again";
}

TEST_F(AdPagesTest, ThePageStaysOnTopWhenTheSceneBeneathChanges) {
    present(sdk::ads::AdFormat::Rewarded, 5);
    // The page hung on the old scene, so it has to move to the new one to stay visible.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    harness.advance(1);
    engine::Node* moved = page();
    ASSERT_NE(moved, nullptr) << "on the new running scene";
    EXPECT_EQ(moved->getParent(), engine::Director::getInstance()->getRunningScene());
    EXPECT_EQ(countdown(), "in 4 s") << "the countdown goes on";
    // Makes 5.1 seconds in all, counted across both scenes; a countdown restarted by the move
    // would not have earned yet.
    harness.advance(4.1);
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "earned"}));
    tapClose();
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "earned", "closed"}));
}

}  // namespace
