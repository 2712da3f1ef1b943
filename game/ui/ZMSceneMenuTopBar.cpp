// The menu's top bar: the player's avatar, then the balance on a dark strip ending in a coin.
#include "base/FirebaseHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/label.h"
#include "table/ZMFunctions.h"
#include "base/ZMNumberFormat.h"
#include "ui/ZMSceneMenu.h"

#include <string>

namespace {

constexpr const char* kFont = "font/DKHobgoblin.otf";
constexpr float kFontSize = 11;
constexpr float kMargin = 20;
const engine::Color3B kStripColor{30, 30, 30};

// Prefers the player's own picture, then the anonymous one, then an empty sprite. Only the texture
// is taken from myAvatarSprite, so that sprite itself stays wherever it is in use.
engine::Sprite* makeAvatar(const ZMShared& shared) {
    engine::Sprite* avatar = nullptr;
    if (shared.myAvatarSprite) avatar = engine::Sprite::createWithTexture(shared.myAvatarSprite->getTexture());
    if (!avatar) avatar = engine::Sprite::create("img/av/avatar-anonym.png");
    if (!avatar) avatar = engine::Sprite::create();
    return avatar;
}

}  // namespace

// The starting amount is handed along for a player with no balance stored yet. coinsAllow uses
// this same figure, so the bar and the fee test start from one source.
std::int64_t ZMSceneMenu::storedBalance() {
    return ZMSharedPrefs::getLong(ZMShared::ON_COINS, FirebaseHelper::getInstance()->getCoinsStart());
}

void ZMSceneMenu::buildTopBar() {
    ZMShared& shared = *ZMShared::getInstance();
    shared.onlineMode = false;
    const float h = visibleSize_.height;

    engine::Sprite* avatar = makeAvatar(shared);
    avatar->setAnchorPoint({0, 1});
    avatar->setTag(kAvatarTag);
    avatar->setPosition(kMargin, h - kMargin);
    const float avatarWidth = avatar->getContentSize().width;
    // Brings any picture to the common width: one 120 wide is scaled to a third for an avatarWidth
    // of 40. An empty sprite has width 0 and must not be divided by.
    if (shared.avatarWidth > 0 && avatarWidth > 0) avatar->setScale(shared.avatarWidth / avatarWidth);
    shared.menuAvatar = avatar;
    contentLayer_->addChild(avatar);

    // The strip's height follows the text's, measured before anything is shown.
    const std::string text = dotted(storedBalance());
    // This label only serves for measuring and is never added to the layer.
    const float th = engine::Label::createWithTTF(text, kFont, kFontSize)->getContentSize().height;

    engine::Sprite* icon = engine::Sprite::create("cmn/coins.png");
    if (!icon) icon = engine::Sprite::create();
    const float ch = icon->getContentSize().height;

    engine::Sprite* strip = engine::Sprite::create();
    strip->setAnchorPoint({0, 1});
    strip->setColor(kStripColor);
    // The content size ignores scaling, so it is multiplied by the scale to find the avatar's
    // visible right edge.
    strip->setPosition(avatar->getPositionX() + avatarWidth * avatar->getScaleX(), avatar->getPositionY());

    if (ch > 0) icon->setScale(th * 1.2f / ch);
    icon->setAnchorPoint({0.5f, 1});

    engine::Label* label = engine::Label::createWithTTF(text, kFont, kFontSize);
    label->setAnchorPoint({0, 0.5f});
    // Centres the text on the coin, which hangs from the same top edge and is 1.2 times the text's
    // height: for a height of 10, the middle is 6 below the top.
    label->setPosition(strip->getPositionX() + 15, avatar->getPositionY() - th * 1.2f * 0.5f);

    contentLayer_->addChild(strip, 0);
    contentLayer_->addChild(label, 1);
    contentLayer_->addChild(icon, 1);
    shared.coinsBar = strip;
    shared.coinsLabel = label;
    shared.coinIcon = icon;
    // Called last, once the strip, label and coin are all in `shared`.
    ZMFunctions::getInstance()->onUpdateLabelCoins(false);
}
