// The dialogs telling the player that the balance does not pay an entry fee, or that progress
// cannot be saved.
#include "app/LanguageManager.h"
#include "engine/sprite.h"
#include "ui/ZMMenuDialogFrame.h"
#include "ui/ZMSceneMenu.h"

namespace {

constexpr int kCancelTag = 30002;
constexpr int kCloseTag = 30003;

}  // namespace

namespace {

// A panel with one message, a close cross and a cancel button.
void messageDialog(ZMSceneMenu& menu, const char* messageKey) {
    LanguageManager& texts = *LanguageManager::getInstance();
    engine::Sprite* panel = ZMMenuDialogFrame::open(menu, ZMMenuDialogFrame::kOfferPanelTag);
    const auto close = [&menu] { ZMMenuDialogFrame::close(menu); };
    ZMMenuDialogFrame::addCloseCross(menu, kCloseTag, close);
    ZMMenuDialogFrame::addMessage(menu, texts.getStringForKey(messageKey));
    ZMMenuDialogFrame::addButton(menu, texts.getStringForKey("ad_watch_cancel"), kCancelTag,
                                 {panel->getContentSize().width * 0.5f, 0}, {0.5f, 0.5f}, close);
    ZMMenuDialogFrame::slideIn(menu);
}

}  // namespace

void ZMSceneMenu::watchAdDialogNotEnough() { messageDialog(*this, "coins_not_enough"); }

void ZMSceneMenu::progressNotSavedDialog() { messageDialog(*this, "progress_not_saved"); }
