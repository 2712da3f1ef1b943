// The dialogs telling the player that an entry cannot be played (the balance does not pay
// its fee, or online play is not set up) or that progress cannot be saved.
#include "base/LanguageManager.h"
#include "engine/sprite.h"
#include "ui/ZMMenuDialogFrame.h"
#include "ui/ZMSceneMenu.h"

namespace {

constexpr int kCancelTag = 30002;
constexpr int kCloseTag = 30003;

// A panel with one message, a close cross and a button that closes it.
void messageDialog(ZMSceneMenu& menu, const char* messageKey, const char* buttonKey = "ad_watch_cancel") {
    LanguageManager& texts = *LanguageManager::getInstance();
    engine::Sprite* panel = ZMMenuDialogFrame::open(menu, ZMMenuDialogFrame::kOfferPanelTag);
    const auto close = [&menu] { ZMMenuDialogFrame::close(menu); };
    ZMMenuDialogFrame::addCloseCross(menu, kCloseTag, close);
    ZMMenuDialogFrame::addMessage(menu, texts.getStringForKey(messageKey));
    ZMMenuDialogFrame::addButton(menu, texts.getStringForKey(buttonKey), kCancelTag,
                                 {panel->getContentSize().width * 0.5f, 0}, {0.5f, 0.5f}, close);
    ZMMenuDialogFrame::slideIn(menu);
}

}  // namespace

void ZMSceneMenu::watchAdDialogNotEnough() { messageDialog(*this, "coins_not_enough"); }

void ZMSceneMenu::progressNotSavedDialog() { messageDialog(*this, "progress_not_saved"); }

void ZMSceneMenu::onlineNotSetUpDialog() { messageDialog(*this, "online_not_set_up", "areyouok"); }
