// The dialogs telling the player that an entry cannot be played: the balance does not pay its
// fee, or online play is not set up.
#include "app/LanguageManager.h"
#include "engine/sprite.h"
#include "ui/ZMMenuDialogFrame.h"
#include "ui/ZMSceneMenu.h"

namespace {

constexpr int kCancelTag = 30002;
constexpr int kCloseTag = 30003;

}  // namespace

void ZMSceneMenu::watchAdDialogNotEnough() {
    LanguageManager& texts = *LanguageManager::getInstance();
    engine::Sprite* panel = ZMMenuDialogFrame::open(*this, ZMMenuDialogFrame::kOfferPanelTag);
    const auto close = [this] { ZMMenuDialogFrame::close(*this); };
    ZMMenuDialogFrame::addCloseCross(*this, kCloseTag, close);
    ZMMenuDialogFrame::addMessage(*this, texts.getStringForKey("coins_not_enough"));
    ZMMenuDialogFrame::addButton(*this, texts.getStringForKey("ad_watch_cancel"), kCancelTag,
                                 {panel->getContentSize().width * 0.5f, 0}, {0.5f, 0.5f}, close);
    ZMMenuDialogFrame::slideIn(*this);
}

void ZMSceneMenu::onlineNotSetUpDialog() {
    LanguageManager& texts = *LanguageManager::getInstance();
    engine::Sprite* panel = ZMMenuDialogFrame::open(*this, ZMMenuDialogFrame::kOfferPanelTag);
    const auto close = [this] { ZMMenuDialogFrame::close(*this); };
    ZMMenuDialogFrame::addCloseCross(*this, kCloseTag, close);
    ZMMenuDialogFrame::addMessage(*this, texts.getStringForKey("online_not_set_up"));
    ZMMenuDialogFrame::addButton(*this, texts.getStringForKey("areyouok"), kCancelTag,
                                 {panel->getContentSize().width * 0.5f, 0}, {0.5f, 0.5f}, close);
    ZMMenuDialogFrame::slideIn(*this);
}
