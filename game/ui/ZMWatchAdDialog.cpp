// The offer to watch a rewarded advertisement: for coins (the watch-ad item) or in place of an
// entry fee the balance does not pay.
#include "table/AdmobHelper.h"
#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "table/ZMFunctions.h"
#include "base/ZMHomeMenu.h"
#include "ui/ZMMenuDialogFrame.h"
#include "ui/ZMSceneMenu.h"

namespace {

constexpr int kOkTag = 30001;
constexpr int kCancelTag = 30002;
constexpr int kCloseTag = 30003;
constexpr const char* kSeatsKey = "nbusers";
// An entry this cheap is opened even when the advertisement cannot be shown.
constexpr int kFallbackFeeLimit = 99;

}  // namespace

// `key` picks only the message. The cross and the cancel button share one closing action that
// stores nothing, so declining does not restart the waiting period.
void ZMSceneMenu::watchAdDialog(const std::string& key) {
    LanguageManager& texts = *LanguageManager::getInstance();
    engine::Sprite* panel = ZMMenuDialogFrame::open(*this, ZMMenuDialogFrame::kOfferPanelTag);
    const engine::Size size = panel->getContentSize();
    const auto close = [this] { ZMMenuDialogFrame::close(*this); };
    ZMMenuDialogFrame::addCloseCross(*this, kCloseTag, close);
    ZMMenuDialogFrame::addMessage(*this, texts.getStringForKey(key));
    ZMMenuDialogFrame::addButton(*this, texts.getStringForKey("ad_watch_ok"), kOkTag, {10, 0}, {0, 0.5f},
                                 [this] { watchAdAccepted(); });
    ZMMenuDialogFrame::addButton(*this, texts.getStringForKey("ad_watch_cancel"), kCancelTag, {size.width - 10, 0},
                                 {1, 0.5f}, close);
    ZMMenuDialogFrame::slideIn(*this);
}

void ZMSceneMenu::watchAdAccepted() {
    // The period restarts on acceptance, before the advertisement is asked for, so it counts even
    // if none appears.
    ZMSharedPrefs::storeLong(ZMShared::WATCH_AD_TIME, ZMJNIHelper::sysdatenow());
    ZMFunctions::getInstance()->menuAdAnimate(false);
    ZMMenuDialogFrame::close(*this);
    AdmobHelper::showRewardedVideo();
    const ZMShared& shared = *ZMShared::getInstance();
    // Read after showRewardedVideo, since the fallback depends on whether the video was shown. It
    // applies only to an entry, never to the coin offer: a fee of 99 opens, 100 does not.
    if (!AdmobHelper::rewardedVideoAdShown && !shared.rewardIsCoins && shared.selectedEntry &&
        shared.selectedEntry->getMizCoins() <= kFallbackFeeLimit)
        launchSelectedEntry();
}

void ZMSceneMenu::launchSelectedEntry() {
    ZMShared& shared = *ZMShared::getInstance();
    ZMHomeMenu* entry = shared.selectedEntry;
    // Does nothing without a selected entry or while a launch is under way.
    if (!entry || shared.launching) return;
    // Stored before the launch; a compete entry leaves the last seat count as it was.
    if (!entry->isCompete()) ZMSharedPrefs::storeInteger(kSeatsKey, entry->getNPlayers());
    // The cast also gives null when no menu is set. The entry is then dispatched directly, with
    // the target worked out here.
    if (auto* menu = dynamic_cast<ZMSceneMenu*>(shared.menuLayer)) {
        menu->launchEntry(entry);
    } else {
        dispatchLaunch({entry, launchTargetOf(*entry)});
    }
}
