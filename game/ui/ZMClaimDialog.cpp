// The daily free coins: the timer checked when a menu is built, and the claim dialog.
#include "base/FirebaseHelper.h"
#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "table/ZMFunctions.h"
#include "ui/ZMMenuDialogFrame.h"
#include "base/ZMNumberFormat.h"
#include "ui/ZMSceneMenu.h"
#include "ui/decisions/reward_timer.h"

namespace {

constexpr const char* kFont = "font/DKHobgoblin.otf";
// Given to the claim button, whose touch listener compares it before accepting a touch.
constexpr int kClaimButtonTag = 10001;

}  // namespace

// Compares the stored start time with the current time and the configured period. A first call
// merely starts the timer; the dialog opens on a later call that finds the period over.
void ZMSceneMenu::freecoins() {
    // The first sign-in offer may be open on the very first run; the claim waits for a later menu.
    if (isDialogOpen()) return;
    const std::int64_t stored = ZMSharedPrefs::getLong(ZMShared::FREE_COINS_TIME, 0);
    const std::int64_t now = ZMJNIHelper::sysdatenow();
    const std::int64_t period = FirebaseHelper::getInstance()->getTFreeCoinsTime();
    switch (ronda::ui::timerState(stored, period, now)) {
    case ronda::ui::TimerState::NeverStarted:
        ZMSharedPrefs::storeLong(ZMShared::FREE_COINS_TIME, now);
        return;
    case ronda::ui::TimerState::Running:
        return;
    case ronda::ui::TimerState::Passed:
        // The next period counts from now, not from the end of the last one, so several missed
        // periods still lead to one claim. It is stored before the dialog opens, so the timer does
        // not wait for the button.
        ZMSharedPrefs::storeLong(ZMShared::FREE_COINS_TIME, now);
        claimDialog();
        return;
    }
}

void ZMSceneMenu::claimDialog() {
    LanguageManager& texts = *LanguageManager::getInstance();
    // Opening empties the shared panel, so it has to come before any contents are added, and the
    // slide comes last.
    engine::Sprite* panel = ZMMenuDialogFrame::open(*this, ZMMenuDialogFrame::kClaimPanelTag);
    const engine::Size panelSize = panel->getContentSize();

    engine::Node* container = engine::Node::create();
    panel->addChild(container);
    engine::Label* amount = engine::Label::createWithTTF(dotted(FirebaseHelper::getInstance()->getCoinsDailyBonus()),
                                                         kFont, 15, {0, 0}, engine::TextHAlignment::Center);
    amount->setAnchorPoint({0.5f, 1});
    amount->setTextColor(engine::Color4B::YELLOW);
    amount->setPosition(0, 0);
    container->addChild(amount);
    const float amountHeight = amount->getContentSize().height;

    engine::Label* text = engine::Label::createWithTTF(texts.getStringForKey("claim_free_coins_txt"), kFont, 20,
                                                       {0, 0}, engine::TextHAlignment::Center);
    text->setAnchorPoint({0.5f, 1});
    text->setTextColor(engine::Color4B::WHITE);
    // The container's origin is the top of the amount, and the text hangs 10 points below it: an
    // amount 18 high puts the text's top at -28.
    text->setPosition(0, -amountHeight - 10);
    container->addChild(text);
    // Lowers the origin from the panel's top edge by half the height of the two labels: for a
    // panel 200 high with labels of 18 and 22, it lies at 180.
    container->setPosition(panelSize.width * 0.5f,
                           panelSize.height - (amountHeight + text->getContentSize().height) * 0.5f);

    if (engine::Sprite* coin = engine::Sprite::create("cmn/coins.png")) {
        coin->setAnchorPoint({0, 1});
        // The amount is centred on x = 0, so half its width is its right edge; a width of 40 puts
        // the coin at 25.
        coin->setPosition(amount->getPositionX() + amount->getContentSize().width * 0.5f + 5, amount->getPositionY());
        // Scales the coin to the height of the amount, 0.25 for a 64-point image beside a 16-point
        // label. The test avoids dividing by zero.
        if (coin->getContentSize().height > 0) coin->setScale(amountHeight / coin->getContentSize().height);
        container->addChild(coin);
    }

    // No close cross: the claim must be taken.
    ZMMenuDialogFrame::addButton(*this, texts.getStringForKey("claim_free_coins"), kClaimButtonTag,
                                 {panelSize.width * 0.5f, 0}, {0.5f, 0.5f}, [this] {
                                     // Closing first hides the panel, and addButton's listener
                                     // ignores touches that end while it is hidden, so a second
                                     // release cannot claim again.
                                     ZMMenuDialogFrame::close(*this);
                                     ZMFunctions::getInstance()->onDailyCoins();
                                 });
    ZMMenuDialogFrame::slideIn(*this);
}
