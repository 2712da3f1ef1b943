// The player's profile: the identity and picture after a sign-in, and the way back to the
// anonymous player. The host stores the sign-in result; this shows it.
#include "base/FirebaseHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/director.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "table/ZMFunctions.h"
#include "base/ZMPlayerBean.h"

namespace {

constexpr const char* kPictureKey = "FPRFLPC";
// This text, not an empty or absent entry, marks that no picture is stored. It is also the default
// when the key is missing, so one comparison covers both cases.
constexpr const char* kNoPicture = "NULL";
constexpr const char* kAnonymousAvatar = "img/av/avatar-anonym.png";
constexpr int kSignedInPictureTag = 1;
constexpr int kAnonymousPictureTag = 0;
constexpr float kAvatarScale = 0.9f;

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

engine::Sprite* anonymousAvatar() {
    engine::Sprite* avatar = engine::Sprite::create(kAnonymousAvatar);
    // If the image cannot be loaded an empty sprite stands in, so callers get a sprite in either
    // case.
    if (!avatar) avatar = engine::Sprite::create();
    avatar->setScale(kAvatarScale);
    avatar->setTag(kAnonymousPictureTag);
    return avatar;
}

// The stored picture as a sprite, its texture cached under the picture key; null when the
// text is not an image the engine takes.
engine::Sprite* signedInPicture(const std::string& base64) {
    engine::Texture* texture = engine::TextureCache::getInstance()->addImageFromBase64(base64, kPictureKey);
    if (!texture) return nullptr;
    engine::Sprite* picture = engine::Sprite::createWithTexture(texture);
    const float width = picture->getContentSize().width;
    // A picture without width would make the division below meaningless; null sends
    // initFacebookProfile to the anonymous avatar instead.
    if (width <= 0) return nullptr;
    picture->setTag(kSignedInPictureTag);
    // With an avatar width of 120 and a texture 400 wide, the scale is 120 / 400 * 0.9 = 0.27, so
    // the picture shows 108 wide.
    picture->setScale(ZMShared::getInstance()->avatarWidth / width * kAvatarScale);
    return picture;
}

// The scale comes from the unscaled content width, so repeated calls do not add up. A zero width
// on either side leaves the scale as it was.
void fitToWidth(engine::Sprite& sprite, float width) {
    const float own = sprite.getContentSize().width;
    if (own > 0 && width > 0) sprite.setScale(width / own);
}

void showOnMenu(engine::Texture* texture) {
    ZMShared& s = *ZMShared::getInstance();
    if (!s.menuAvatar) return;
    s.menuAvatar->setTexture(texture);
    fitToWidth(*s.menuAvatar, s.avatarWidth);
}

// The local seat's picture keeps 0.9 of its avatar frame's width, whatever the texture's size.
void showAtTable(engine::Texture* texture) {
    ZMShared& s = *ZMShared::getInstance();
    if (!s.myPlayer) return;
    if (engine::Sprite* picture = s.myPlayer->getProfilePic()) {
        picture->setTexture(texture);
        const engine::Sprite* frame = s.myPlayer->getAvatar();
        // A frame 100 wide gives a picture 90 wide; without a frame the shared avatar width takes
        // its place.
        fitToWidth(*picture, frame ? frame->getContentSize().width * kAvatarScale : s.avatarWidth * kAvatarScale);
    }
    // Name and id are set even if the seat has no picture. The id matters for play:
    // remoteSeatToMove tells the local seat from the remote ones by comparing it with myPlayerId.
    s.myPlayer->setPname(s.myPlayerName);
    s.myPlayer->setPid(s.myPlayerId);
}

}  // namespace

void ZMFunctions::initFacebookProfile() {
    // The work is handed to the main thread, where sprites and textures may be touched, so the
    // profile need not have changed yet when this method returns.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([this] {
        ZMShared& s = *ZMShared::getInstance();
        gadPlayerNames();
        // A stored sign-in is not enough by itself: the live connection must confirm it.
        const bool signedIn = store().getStringForKey(ZMShared::FB_AUTH_OK, "false") == "true" &&
                              FirebaseHelper::getInstance()->isFacebookConnect();
        const std::string picture = store().getStringForKey(kPictureKey, kNoPicture);
        // A picture that cannot be decoded gives null here and the next line puts the anonymous
        // avatar in. When no signed-in picture applies, an avatar that already exists is kept.
        if (signedIn && picture != kNoPicture) s.myAvatarSprite = signedInPicture(picture);
        if (!s.myAvatarSprite) s.myAvatarSprite = anonymousAvatar();
        showOnMenu(s.myAvatarSprite->getTexture());
        showAtTable(s.myAvatarSprite->getTexture());
    });
}

// Returns the stored identity and the menu to the anonymous player. Only with signedOut are the
// stored picture erased and the seat at the table changed too.
void ZMFunctions::resetAnonymousProfile(bool signedOut) {
    ZMShared& s = *ZMShared::getInstance();
    ZMSharedPrefs::storeString(ZMShared::PLAYER_AUTH, "AN");
    store().setStringForKey(ZMShared::FB_AUTH_OK, "false");
    store().setStringForKey(ZMShared::RONDA_PLAYER_FPRFLID_FACE, ZMShared::RONDA_PLAYER_DEF_NAME);
    store().setStringForKey(ZMShared::RONDA_PLAYER_FPRFLNM_FACE, ZMShared::RONDA_PLAYER_DEF_NAME);
    if (signedOut) store().setStringForKey(kPictureKey, kNoPicture);

    gadPlayerNames();
    // The picture key is the same for every player, so the old texture must leave the cache before
    // another picture is stored under it.
    engine::TextureCache::getInstance()->removeTextureForKey(kPictureKey);
    s.myAvatarSprite = anonymousAvatar();
    showOnMenu(s.myAvatarSprite->getTexture());
    if (signedOut) showAtTable(s.myAvatarSprite->getTexture());
}
