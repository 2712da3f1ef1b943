// The spin wheel: the bottom-menu item offered when the spin period has passed, and the wheel
// that turns and pays the segment it stops on.
#include "base/FirebaseHelper.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/actions_compound.h"
#include "engine/actions_ease.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "table/ZMFunctions.h"
#include "ui/ZMSceneMenu.h"
#include "ui/decisions/reward_timer.h"
#include "ui/decisions/spin_draw.h"

namespace {

constexpr const char* kFont = "font/DKHobgoblin.otf";
constexpr std::uint8_t kOverlayOpacity = 200;
constexpr int kWheelZ = 2000;
constexpr int kPinZ = 2001;
constexpr float kGrowSeconds = 0.3f;
constexpr float kPinPauseSeconds = 0.2f;
constexpr float kSpinEaseRate = 3;

}  // namespace

// Meant for a moment when no wheel is turning: the wheel's own callback pays its prize without
// looking at the debt.
void ZMSceneMenu::payUnfinishedSpin() {
    // A wheel that was turning when the application ended still owes its prize.
    const std::int64_t owed = ZMSharedPrefs::getLong(kSpinPrizeOwedKey, 0);
    if (owed <= 0) return;
    // Cleared before the payment, so an interruption between the two steps cannot lead to a second
    // payment.
    ZMSharedPrefs::storeLong(kSpinPrizeOwedKey, 0);
    ZMFunctions::getInstance()->onRewardCoins(owed);
}

void ZMSceneMenu::checkSpin(engine::Node* spinItem) {
    if (!spinItem) return;
    // Hidden first, so each early return leaves no offer on the menu.
    spinItem->setVisible(false);
    const std::int64_t stored = ZMSharedPrefs::getLong(ZMShared::SPIN_TIME, 0);
    const std::int64_t now = ZMJNIHelper::sysdatenow();
    const auto state = ronda::ui::timerState(stored, FirebaseHelper::getInstance()->getTSpinTime(), now);
    // A first visit only starts the period; the item appears once it has passed. With 1000 stored
    // and a period of 500, a clock of 1500 is still running and 1501 has passed.
    if (state == ronda::ui::TimerState::NeverStarted) ZMSharedPrefs::storeLong(ZMShared::SPIN_TIME, now);
    if (state != ronda::ui::TimerState::Passed) return;

    spinItem->setVisible(true);
    engine::Sprite* icon = engine::Sprite::create("img/spin-ico.png");
    if (!icon) return;
    const engine::Size itemSize = spinItem->getContentSize(), iconSize = icon->getContentSize();
    icon->setPosition(itemSize.width * 0.5f, itemSize.height * 0.5f);
    spinItem->addChild(icon);

    engine::Label* label = engine::Label::createWithTTF("SPIN", kFont, 20);
    label->setPosition(iconSize.width * 0.5f, iconSize.height * 0.5f);
    // Fits the word to 60 % of the icon's width: icon 80 and label 60 give 0.6 * 80 / 60 = 0.8. An
    // empty label is left unscaled to avoid a division by zero.
    if (label->getContentSize().width > 0) label->setScale(0.6f * iconSize.width / label->getContentSize().width);
    label->setTextColor({0, 0, 0, 255});
    label->enableOutline(engine::Color4B::WHITE, 1);
    icon->addChild(label);

    // 720 degrees are two whole turns, so the icon comes back upright before each pause. The label
    // is its child and turns with it.
    icon->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::RotateBy::create(1, 720), 7), engine::DelayTime::create(4))));
}

void ZMSceneMenu::showSpinWheel() {
    // The result is settled before anything is shown; the animation only plays it out.
    const ronda::ui::SpinDraw draw = ronda::ui::drawSpin();
    const float w = visibleSize_.width, h = visibleSize_.height;

    engine::Sprite* overlay = engine::Sprite::create();
    overlay->setColor(engine::Color3B::BLACK);
    // A sprite without a picture has no size of its own. This rectangle makes it cover the visible
    // area, so its children can be placed in the same coordinates.
    overlay->setTextureRect({0, 0, w, h});
    overlay->setPosition(w * 0.5f, h * 0.5f);
    overlay->setOpacity(kOverlayOpacity);
    contentLayer_->addChild(overlay, kWheelZ, kSpinOverlayTag);

    engine::Sprite* wheel = engine::Sprite::create("img/spin.png");
    if (!wheel) wheel = engine::Sprite::create();
    wheel->setScale(0);
    wheel->setPosition(w * 0.5f, h * 0.5f);
    overlay->addChild(wheel, kWheelZ);

    engine::Sprite* pin = engine::Sprite::create("img/spin-pin.png");
    if (!pin) pin = engine::Sprite::create();
    pin->setAnchorPoint({0.5f, 1});
    // The pin's top sits on the upper edge of the full-grown wheel. The content size ignores the
    // scale, so the wheel's present scale of 0 does not matter.
    pin->setPosition(w * 0.5f, h * 0.5f + wheel->getContentSize().height * 0.5f);
    pin->setVisible(false);
    overlay->addChild(pin, kPinZ);

    const int prize = draw.prize;
    // Step 4 and 3 turns give 3 * 450 = 1350 degrees: three whole turns and 270 more, which is 12
    // segments of 22.5, matching segment (3 * 4) % 16 = 12.
    auto* spin = engine::Repeat::create(engine::RotateBy::create(draw.repeatSeconds, draw.degreesPerRepeat()),
                                        static_cast<unsigned>(draw.turns));
    // The easing wraps the whole repeat, so the wheel speeds up and slows down once, not in each
    // repetition.
    wheel->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kGrowSeconds, 1), engine::CallFunc::create([pin] { pin->setVisible(true); }),
        engine::DelayTime::create(kPinPauseSeconds), engine::EaseInOut::create(spin, kSpinEaseRate),
        engine::CallFunc::create([wheel, overlay, prize] {
            ZMSharedPrefs::storeLong(kSpinPrizeOwedKey, 0);
            ZMFunctions::getInstance()->onRewardCoins(prize);
            wheel->runAction(engine::ScaleTo::create(kGrowSeconds, 0));
            // The overlay waits until the wheel has shrunk, then removes itself together with the
            // wheel and the pin.
            overlay->runAction(engine::Sequence::create(engine::DelayTime::create(kGrowSeconds),
                                                        engine::RemoveSelf::create(true)));
        })));
    // The spin is used up as soon as the wheel starts; the prize is owed until it is paid.
    ZMSharedPrefs::storeLong(ZMShared::SPIN_TIME, ZMJNIHelper::sysdatenow());
    // The callback that clears this debt runs only after the growth, the pause and the spin, so it
    // cannot come before this line.
    ZMSharedPrefs::storeLong(kSpinPrizeOwedKey, prize);
}
