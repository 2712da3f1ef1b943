/*
 * Draws an ad page over the running scene and reports back through the shown, earned and closed
 * callbacks. present() queues the work for the main thread, where build() assembles the layer,
 * schedules a callback that runs each frame and adds a touch listener. The frame callback moves
 * the page to whichever scene is running and counts a rewarded ad down to its earned call.
 * Releasing a touch on the close button unschedules that callback, removes the layer and calls
 * closed, so a page closed before the countdown ends earns nothing.
 */
#include "sdk/ad_pages.h"

#include "engine/director.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "sdk/ads.h"

#include <fmt/format.h>

#include <memory>

namespace sdk::ads {
namespace {

const engine::Color4B kPageColor{24, 28, 36, 250};
const engine::Color4B kCloseColor{70, 76, 90, 255};
const engine::Color4B kTitleColor{255, 214, 90, 255};
constexpr float kImageHeight = 110;
// Together with the page's token this key identifies the scheduler entry, so scheduling and
// unscheduling must pass the same pair.
constexpr const char* kFollowKey = "adPageOnTop";

// Replaces the first {} by the number: "Reward in {} s" with 5 gives "Reward in 5 s". A text
// without the mark comes back unchanged. Plain replacement, unlike a format call, cannot throw on
// a stray brace in the configured text.
std::string countdownText(const PageTexts& texts, int seconds) {
    std::string text = texts.countdown;
    const std::size_t mark = text.find("{}");
    if (mark != std::string::npos) text.replace(mark, 2, std::to_string(seconds));
    return text;
}

engine::Label* label(const std::string& text, const PageTexts& texts, float size, engine::Size box = {},
                     engine::TextHAlignment alignment = engine::TextHAlignment::Center) {
    return texts.font.empty() ? engine::Label::createWithSystemFont(text, "sans", size, box, alignment)
                              : engine::Label::createWithTTF(text, texts.font, size, box, alignment);
}

// The touch is converted to the node's own coordinates first, so the test is a plain rectangle
// from (0, 0) wherever the node stands on the page.
bool inside(const engine::Node& node, const engine::Touch& touch) {
    const engine::Vec2 local = node.convertToNodeSpace(touch.getLocation());
    const engine::Size size = node.getContentSize();
    return engine::Rect(0, 0, size.width, size.height).contains(local);
}

void build(engine::Scene& scene, AdFormat format, const AdPage& page, const PageTexts& texts, int rewardedSeconds,
           const Presenter::Callbacks& callbacks) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;
    engine::LayerColor* layer = engine::LayerColor::create(kPageColor, w, h);
    scene.addChild(layer, kAdPageZ, kAdPageTag);

    engine::Label* title = label(page.title, texts, 24);
    title->setTextColor(kTitleColor);
    title->setPosition(w * 0.5f, h - 40);
    layer->addChild(title);
    // A picture that cannot be created is left out, and the page still appears with its texts.
    if (engine::Sprite* image = engine::Sprite::create(page.image)) {
        const engine::Size size = image->getContentSize();
        // Brings the picture to one height whatever its source size: 220 high gives a scale of
        // 0.5. The check avoids a division by zero.
        if (size.height > 0) image->setScale(kImageHeight / size.height);
        image->setPosition(w * 0.25f, h * 0.5f);
        layer->addChild(image);
    }
    engine::Label* text = label(page.text, texts, 15, {w * 0.5f, 0});
    text->setPosition(w * 0.66f, h * 0.5f);
    layer->addChild(text);

    engine::Label* closeText = label(texts.close, texts, 14);
    // The button grows with its translated text: a label of 40 by 16 makes a button of 64 by 26.
    const engine::Size closeSize{closeText->getContentSize().width + 24, closeText->getContentSize().height + 10};
    engine::LayerColor* close = engine::LayerColor::create(kCloseColor, closeSize.width, closeSize.height);
    // Keeps 10 units free to the right of and above the button: on a page 800 wide, a button of 64
    // starts at 726.
    close->setPosition(w - closeSize.width - 10, h - closeSize.height - 10);
    closeText->setPosition(closeSize.width * 0.5f, closeSize.height * 0.5f);
    close->addChild(closeText);
    layer->addChild(close, 1, kAdCloseTag);

    engine::Label* countdown = nullptr;
    if (format == AdFormat::Rewarded) {
        countdown = label(countdownText(texts, rewardedSeconds), texts, 18);
        countdown->setPosition(w * 0.5f, 30);
        layer->addChild(countdown, 1, kAdCountdownTag);
    }

    // Like a device's ad over the whole application, the page stays on top when the game
    // changes scene beneath it (a reward that opens a table), and its countdown goes on. Both
    // run from the scheduler under a token of the page's own rather than as the page's actions,
    // which a scene that is left pauses or cleans up. The callback holds the page until closed.
    auto token = std::make_shared<char>();
    // Time is summed from the frames' dt, so the countdown advances with the scheduler and not
    // with the wall clock.
    auto elapsed = std::make_shared<double>(0);
    engine::Director::getInstance()->getScheduler()->scheduleEveryFrame(
        [page = engine::RefPtr<engine::LayerColor>(layer), countdown, elapsed, texts, rewardedSeconds,
         shown = rewardedSeconds, earned = callbacks.earned](float dt) mutable {
            engine::Scene* running = engine::Director::getInstance()->getRunningScene();
            // True after a scene change, and also when the page has no parent because its old
            // scene is gone.
            if (running && page->getParent() != running) {
                // No cleanup here, because the same page goes straight into the new scene. The
                // callback's RefPtr keeps it alive while it has no parent.
                page->removeFromParentAndCleanup(false);
                running->addChild(page.get(), kAdPageZ, kAdPageTag);
            }
            // Null for an interstitial from the start, and for a rewarded ad once the reward is
            // given; from then on the callback only follows the scene.
            if (!countdown) return;
            *elapsed += dt;
            // A little slack so that frames adding up to a whole second count as one.
            const int left = rewardedSeconds - static_cast<int>(*elapsed + 1e-6);
            // With 5 seconds to go and 2.9999999 elapsed, the slack makes it 3 whole seconds and
            // leaves 2. If rewardedSeconds is zero or less, the reward comes on the first frame.
            if (left > 0) {
                // The label is rewritten when the number changes, not on each frame; `shown`
                // remembers the last number drawn.
                if (left != shown) countdown->setString(countdownText(texts, shown = left));
                return;
            }
            countdown->setString(texts.rewardEarned);
            // Cleared before the call, so that the next frames return early and the reward is
            // reported once.
            countdown = nullptr;
            earned();
        },
        token.get(), kFollowKey, false);

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };  // nothing reaches the game
    touches->onTouchEnded = [layer, close, token, closed = callbacks.closed](engine::Touch* touch, engine::Event*) {
        // What counts is where the finger is lifted, not where it came down. A page already taken
        // off its scene ignores the touch.
        if (!inside(*close, *touch) || !layer->getParent()) return;
        // Must come before the removal is final: a callback still scheduled would find the page
        // without its parent and add it to the running scene again.
        engine::Director::getInstance()->getScheduler()->unschedule(kFollowKey, token.get());
        layer->removeFromParentAndCleanup(true);
        closed();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
}

class EnginePresenter : public Presenter {
public:
    bool present(AdFormat format, const AdPage& page, const PageTexts& texts, int rewardedSeconds,
                 Callbacks callbacks) override {
        engine::Director* director = engine::Director::getInstance();
        // Returning false promises that no callback will be called, so the caller reports the
        // failure itself.
        if (!director->getRunningScene()) return false;
        // The page is drawn at the start of the next frame, on the main thread.
        director->getScheduler()->performFunctionInMainThread([=] {
            // The scene is looked up again because it may have changed or gone since the call. The
            // capture copies page and texts, as the caller's objects need not outlive present().
            engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            // present() has already returned true, so the caller is told of the end through
            // closed, without a shown before it.
            if (!scene) return callbacks.closed();
            build(*scene, format, page, texts, rewardedSeconds, callbacks);
            callbacks.shown();
        });
        return true;
    }
};

}  // namespace

std::shared_ptr<Presenter> enginePresenter() { return std::make_shared<EnginePresenter>(); }

}  // namespace sdk::ads
