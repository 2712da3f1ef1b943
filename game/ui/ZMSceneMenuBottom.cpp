// The menu's bottom row of image buttons: sign-in, rules, watch an advertisement, spin wheel.
#include "base/FirebaseHelper.h"
#include "base/ZMShared.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item_image.h"
#include "table/ZMFunctions.h"
#include "ui/ZMSceneMenu.h"

namespace {

constexpr const char* kFont = "font/DKHobgoblin.otf";
constexpr float kItemGap = 20;
const engine::Color4B kAdLabelColor{204, 0, 0, 255};

// Gives 0 for an image that cannot be loaded, which leaves only the gap as the slot width in
// buildBottomMenu.
float imageWidth(const char* file) {
    engine::Sprite* image = engine::Sprite::create(file);
    return image ? image->getContentSize().width : 0;
}

}  // namespace

// Builds the row on a grid of equal slots, each as wide as the sign-in picture plus the gap:
// sign-in at 0, rules at one slot, the advertisement at two, the wheel at three.
void ZMSceneMenu::buildBottomMenu() {
    ZMShared& shared = *ZMShared::getInstance();
    const auto callback = [this](engine::Ref* sender) { touchItemsGamesEvent(sender); };
    // Uses one picture for both the normal and the pressed state. The tag is what
    // touchItemsGamesEvent later switches on, so an item without a matching case there does
    // nothing when tapped.
    auto item = [&](const char* image, engine::Vec2 anchor, int tag) {
        engine::MenuItemImage* made = engine::MenuItemImage::create(image, image, callback);
        made->setAnchorPoint(anchor);
        made->setTag(tag);
        return made;
    };

    bottomMenu_ = engine::Menu::create();
    bottomMenu_->setAnchorPoint({0, 0});
    bottomMenu_->setPosition(20, 5);
    // The rules keep their place when the sign-in item is left out.
    const float slot = imageWidth("img/fbpage.png") + kItemGap;

    if (FirebaseHelper::getInstance()->isFacebookConnect()) {
        engine::MenuItemImage* signIn = item("img/fbpage.png", {0, 0}, kFacebookItemTag);
        signIn->setPosition(0, 0);
        bottomMenu_->addChild(signIn);
    }

    engine::MenuItemImage* rules = item("img/rules.png", {0, 0}, kRulesItemTag);
    rules->setPosition(slot, 0);
    bottomMenu_->addChild(rules);

    engine::MenuItemImage* watchAd = item("img/watch-ad.png", {0.5f, 0.5f}, kWatchAdItemTag);
    const engine::Size adSize = watchAd->getContentSize();
    // This item is anchored at its centre, unlike its neighbours, so half its size is added to
    // bring its bottom-left corner onto the grid. With a slot of 60 and a picture 40 wide, x is
    // 140 and the left edge lies at 120.
    watchAd->setPosition(2 * slot + adSize.width * 0.5f, adSize.height * 0.5f);
    // onWatchAdItem takes the button from here, not from the sender of the tap.
    shared.watchAdButton = watchAd;
    shared.watchAdButtonX = watchAd->getPositionX();
    engine::Label* adLabel = engine::Label::createWithTTF("", kFont, 8);
    adLabel->setPosition(adSize.width - 2, adSize.height - 2);
    adLabel->setTextColor(kAdLabelColor);
    adLabel->enableGlow(engine::Color4B::WHITE);
    watchAd->addChild(adLabel, 50, kWatchAdLabelTag);
    bottomMenu_->addChild(watchAd);
    // Unavailable until the ad service reports a rewarded advertisement ready.
    ZMFunctions::getInstance()->menuAdAnimate(false);

    // Hidden until the spin period has passed.
    engine::MenuItemImage* spin = item("img/settingsback.png", {0, 0}, kSpinItemTag);
    spin->setPosition(3 * slot, 0);
    spin->setVisible(false);
    bottomMenu_->addChild(spin);

    contentLayer_->addChild(bottomMenu_);
    payUnfinishedSpin();
    checkSpin(spin);
}

// Returns false when the tap is ignored: a hidden item, an open dialog or a sender that is not a
// node. A tap that gets past these tests returns true, even with an unknown tag.
bool ZMSceneMenu::touchItemsGamesEvent(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || !item->isVisible() || isDialogOpen()) return false;
    switch (item->getTag()) {
    case kRulesItemTag:
        openRules();
        break;
    case kWatchAdItemTag:
        onWatchAdItem();
        break;
    case kFacebookItemTag:
        nLoginFB(true);
        break;
    case kSpinItemTag:
        showSpinWheel();
        item->setVisible(false);
        break;
    default:
        break;
    }
    return true;
}

// A disabled item opens no dialog. The coin flag is set before the dialog opens; chooseEntry
// clears the same flag before it offers an advertisement to a player short of coins.
void ZMSceneMenu::onWatchAdItem() {
    auto* item = dynamic_cast<engine::MenuItemImage*>(ZMShared::getInstance()->watchAdButton);
    if (!item || !item->isEnabled()) return;
    ZMShared::getInstance()->rewardIsCoins = true;
    watchAdDialog("ad_watch_win");
}
