// Coin settlement: the entry fee, the daily bonus and rewards on the stored balance, the top
// bar's balance display with its flying coins, and the look of the watch-ad button.

#include "table/ZMFunctions.h"

#include "base/FirebaseHelper.h"
#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/actions_compound.h"
#include "engine/actions_ease.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"
#include "engine/label.h"
#include "engine/menu_item_image.h"
#include "engine/sprite.h"
#include "table/decisions/coin_flight.h"
#include "base/ZMRandom.h"
#include "base/ZMHomeMenu.h"
#include "base/ZMNumberFormat.h"

#include <algorithm>

namespace {

// menuAdAnimate looks the button's text up by this child tag; a label added under another tag
// would keep its old text while the images change.
constexpr int kWatchAdLabelTag = 10;
constexpr int kFlyingCoinZ = 100;
constexpr float kIconTopMargin = 20;
constexpr const char* kWatchAdImage = "img/watch-ad.png";
constexpr const char* kWatchAdUnavailableImage = "img/watch-ad-gs.png";

ZMShared& shared() { return *ZMShared::getInstance(); }

// Goes with each read and each change of ON_COINS below, so they all have to use this same figure.
std::int64_t coinsStart() { return FirebaseHelper::getInstance()->getCoinsStart(); }

std::int64_t storedBalance() { return ZMSharedPrefs::getLong(ZMShared::ON_COINS, coinsStart()); }

// Each state gets a sprite of its own, because a node can have only one parent.
void setItemImages(engine::MenuItemImage* item, const char* file) {
    item->setNormalImage(engine::Sprite::create(file));
    item->setSelectedImage(engine::Sprite::create(file));
}

}  // namespace

// Takes the selected entry's fee from the stored balance and returns what is left.
std::int64_t ZMFunctions::onLoseCoins() {
    // No entry chosen (a table opened some other way) costs nothing.
    const ZMHomeMenu* entry = shared().selectedEntry;
    const std::int64_t fee = entry ? entry->getMizCoins() : 0;
    // Read before the subtraction, as the amount really taken is worked out from the difference.
    const std::int64_t before = storedBalance();
    const std::int64_t balance = ZMSharedPrefs::minusLong(ZMShared::ON_COINS, coinsStart(), fee);
    // Records what left the balance, not the fee asked: with 30 stored, a fee of 50 and a
    // resulting balance of 0, this gives 30. A negative balance beforehand counts as 0.
    shared().feeTaken = std::max<std::int64_t>(before, 0) - balance;
    onUpdateLabelCoins(false);
    return balance;
}

void ZMFunctions::onDailyCoins() { onRewardCoins(FirebaseHelper::getInstance()->getCoinsDailyBonus()); }

// The store changes first, because onUpdateLabelCoins reads the balance back from it.
void ZMFunctions::onRewardCoins(std::int64_t amount) {
    ZMSharedPrefs::plusLong(ZMShared::ON_COINS, coinsStart(), amount);
    onUpdateLabelCoins(true);
}

void ZMFunctions::onUpdateLabelCoins(bool animate) {
    ZMShared& s = shared();
    const std::int64_t balance = storedBalance();
    if (s.coinsLabel) {
        s.coinsLabel->setString(dotted(balance));
        ZMJNIHelper::updatePlayerCoins(std::to_string(balance));
    }
    if (!s.coinsBar || !s.coinIcon || !s.coinsLabel) return;
    // Measured after the new text is set, so the bar fits the new number: an icon 30 wide and a
    // label 60 by 20 give a bar of 110 by 24.
    const engine::Size label = s.coinsLabel->getContentSize();
    s.coinsBar->setTextureRect({0, 0, s.coinIcon->getContentSize().width + label.width + 20, label.height * 1.2f});
    // Uses the bar's width after the resize. The icon must be in place before animateWinCoins,
    // which takes its position as the coins' target.
    s.coinIcon->setPosition(s.coinsBar->getPositionX() + s.coinsBar->getContentSize().width,
                            s.visibleHeight - kIconTopMargin);
    if (animate) animateWinCoins();
}

void ZMFunctions::animateWinCoins() {
    ZMShared& s = shared();
    engine::Sprite* icon = s.coinIcon;
    if (!icon || !icon->getParent()) return;
    // Scaled size, since the coins are drawn at the icon's scale.
    const engine::Size iconSize{icon->getContentSize().width * icon->getScaleX(),
                                icon->getContentSize().height * icon->getScaleY()};
    for (int k = 0; k < ronda::modes::kFlyingCoins; ++k) {
        const auto flight = ronda::modes::coinFlight(k, iconSize, {s.visibleWidth, s.visibleHeight}, ZMRandom::cRand());
        engine::Sprite* coin = engine::Sprite::createWithTexture(icon->getTexture());
        coin->setScale(icon->getScaleX(), icon->getScaleY());
        coin->setAnchorPoint(icon->getAnchorPoint());
        coin->setPosition(flight.start);
        // Each coin waits, flies and removes itself, so nothing else has to keep track of it. The
        // target is fixed here; moving the icon later does not redirect coins in flight.
        coin->runAction(engine::Sequence::create(engine::DelayTime::create(flight.delay),
                                                 engine::MoveTo::create(flight.duration, icon->getPosition()),
                                                 engine::RemoveSelf::create(true)));
        // Sharing the icon's parent keeps start and target in the same coordinates.
        icon->getParent()->addChild(coin, kFlyingCoinZ);
    }
}

// The button's enabled flag doubles as the remembered state, so a repeated call with the same
// value leaves images and animation alone.
void ZMFunctions::menuAdAnimate(bool available) {
    ZMShared& s = shared();
    auto* button = dynamic_cast<engine::MenuItemImage*>(s.watchAdButton);
    if (!button || button->isEnabled() == available) return;
    button->setEnabled(available);
    auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(kWatchAdLabelTag));
    if (!available) {
        if (label) label->setString(LanguageManager::getInstance()->getStringForKey("vid_ad_not_avail"));
        setItemImages(button, kWatchAdUnavailableImage);
        // Ends the endless hop, which also lets the running-actions check below start it again
        // later.
        button->stopAllActions();
        return;
    }
    if (label) label->setString("");
    if (button->getNumberOfRunningActions() == 0) {
        const float x0 = s.watchAdButtonX;
        const float h = button->getContentSize().height;
        // With a height of 80 the button moves to y 50, drops to 40 and makes a full turn, 2.1
        // seconds a round. The moves go to absolute points, so the rounds do not drift.
        button->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::EaseBounceIn::create(engine::MoveTo::create(1.3f, {x0, h * 0.5f + 10})),
            engine::MoveTo::create(0.3f, {x0, h * 0.5f}), engine::RotateBy::create(0.5f, 360))));
    }
    setItemImages(button, kWatchAdImage);
}
