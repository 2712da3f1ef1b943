// The sign-in offer and the sign-out offer of the menu, and the choice between them.
#include "base/FirebaseHelper.h"
#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/sprite.h"
#include "engine/user_default.h"
#include "table/ZMFunctions.h"
#include "ui/ZMMenuDialogFrame.h"
#include "ui/ZMSceneMenu.h"

#include <functional>

namespace {

constexpr const char* kFirstOfferKey = "FPRFLFIRST";
constexpr float kButtonInset = 10;

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

}  // namespace

void ZMSceneMenu::nLoginFB(bool fromButton) {
    // Comes before the first-offer mark is written, so an automatic offer held back by another
    // open dialog is not used up.
    if (isDialogOpen()) return;
    if (fromButton) {
        // The state is kept as the text "true", not as a boolean; any other text counts as signed
        // out.
        if (store().getStringForKey(ZMShared::FB_AUTH_OK, "false") == "true") FBLogoutDialog();
        else FBAuthDialog();
        return;
    }
    if (store().getStringForKey(kFirstOfferKey, "false") == "true") return;
    // Marked before the dialog opens, so the unasked offer comes once, however the player answers
    // or closes it. The button path neither reads nor writes this mark.
    store().setStringForKey(kFirstOfferKey, "true");
    FBAuthDialog();
}

// Builds the frame for both offers and slides it in once it is complete. The cross only closes:
// neither `left` nor `right` runs.
void ZMSceneMenu::openTwoChoiceDialog(const char* messageKey, const char* leftKey, int leftTag,
                                      std::function<void()> left, const char* rightKey, int rightTag,
                                      std::function<void()> right) {
    LanguageManager& texts = *LanguageManager::getInstance();
    engine::Sprite* panel = ZMMenuDialogFrame::open(*this, ZMMenuDialogFrame::kOfferPanelTag);
    ZMMenuDialogFrame::addCloseCross(*this, kSignInCloseTag, [this] { ZMMenuDialogFrame::close(*this); });
    ZMMenuDialogFrame::addMessage(*this, texts.getStringForKey(messageKey));
    // The buttons are anchored at their outer edges, so long texts grow inwards: on a panel 300
    // wide they start at 10 and end at 290.
    const float width = panel->getContentSize().width;
    ZMMenuDialogFrame::addButton(*this, texts.getStringForKey(leftKey), leftTag, {kButtonInset, 0}, {0, 0.5f},
                                 std::move(left));
    ZMMenuDialogFrame::addButton(*this, texts.getStringForKey(rightKey), rightTag, {width - kButtonInset, 0},
                                 {1, 0.5f}, std::move(right));
    ZMMenuDialogFrame::slideIn(*this);
}

void ZMSceneMenu::FBAuthDialog() {
    openTwoChoiceDialog(
        "fb_auth_init", "fb_auth_ok", kSignInButtonTag,
        [this] {
            ZMMenuDialogFrame::close(*this);
            // Written before the sign-in is started, so it records the way chosen, not a success.
            // The choice between the two dialogs reads FB_AUTH_OK instead.
            ZMSharedPrefs::storeString(ZMShared::PLAYER_AUTH, "FB");
            ZMJNIHelper::nLoginFB();
        },
        "fb_auth_anonym", kStayAnonymousButtonTag,
        [this] {
            ZMMenuDialogFrame::close(*this);
            ZMFunctions::getInstance()->resetAnonymousProfile(false);
        });
}

// Keeping the sign-in is the left button and changes nothing. The right one signs out first and
// resets the profile last, passing true where the refusal of a sign-in passes false.
void ZMSceneMenu::FBLogoutDialog() {
    openTwoChoiceDialog(
        "fb_auth_logout_txt", "fb_auth_cancel", kKeepSignInButtonTag, [this] { ZMMenuDialogFrame::close(*this); },
        "fb_auth_logout", kSignOutButtonTag,
        [this] {
            ZMJNIHelper::nLogoutFB();
            ZMMenuDialogFrame::close(*this);
            ZMFunctions::getInstance()->resetAnonymousProfile(true);
        });
}
