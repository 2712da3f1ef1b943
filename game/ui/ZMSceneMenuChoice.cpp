// Choosing a game-list entry: the entry fee against the balance, then the launch.
#include "table/AdmobHelper.h"
#include "base/FirebaseHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "ui/ZMButton.h"
#include "base/ZMHomeMenu.h"
#include "ui/ZMSceneMenu.h"

namespace {

constexpr const char* kSeatsKey = "nbusers";

}  // namespace

bool ZMSceneMenu::coinsAllow(const ZMHomeMenu& entry) const {
    return entry.isFree() || storedBalance() >= entry.getMizCoins();
}

void ZMSceneMenu::touchMenuGamesEvent(ZMButton* button) {
    if (!button) return;
    // A disabled button launches nothing but still forgets the last opponent.
    chooseEntry(button->isTouchEnabled() ? button->getZMHomeMenu() : nullptr);
}

void ZMSceneMenu::chooseEntry(ZMHomeMenu* entry) {
    if (isDialogOpen()) return;
    ZMShared& shared = *ZMShared::getInstance();
    shared.rewardIsCoins = false;
    shared.opponentId.clear();
    shared.opponentName.clear();
    shared.opponentPhoto.clear();
    shared.opponentAvatar = nullptr;
    if (!entry || shared.launching) return;
    shared.selectedEntry = entry;
    if (!entry->isCompete()) ZMSharedPrefs::storeInteger(kSeatsKey, entry->getNPlayers());
    // A fee taken while the store cannot be written would come back at the next start, and
    // the prize would be lost.
    if (entry->getMizCoins() > 0 && !ZMSharedPrefs::canSave()) {
        progressNotSavedDialog();
        return;
    }
    if (!coinsAllow(*entry)) {
        if (AdmobHelper::rewardedVideoAdReady && FirebaseHelper::getInstance()->canWatchAdIfNotEnough()) {
            watchAdDialog("ad_watch_play");
        } else {
            watchAdDialogNotEnough();
        }
        return;
    }
    launchEntry(entry);
}
