// Leaving a table: the confirmation the Back key opens, and the way back to the menu.

#include "rules/ZMFunctions.h"

#include "app/AdmobHelper.h"
#include "app/LanguageManager.h"
#include "app/ZMJNIHelper.h"
#include "app/ZMShared.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "modes/ZMCompetitionUtils.h"
#include "modes/ZMDialogPanel.h"
#include "rules/ZMFunctionsWidgets.h"
#include "rules/ZMTouchListener.h"

#include <functional>

namespace {

constexpr int kConfirmPanelTag = 1;
constexpr int kNoButtonTag = 5014;
constexpr int kYesButtonTag = 5015;
constexpr int kLeaveDuringDealInterstitial = 2;
constexpr int kLeaveMessage = 15;
constexpr const char* kLeavePayload = "00_0";
constexpr int kLeaveAction = 1;
constexpr float kEntranceStep = 0.1f;

ZMShared& shared() { return *ZMShared::getInstance(); }

// Leaving a competition match gives the competition up: the next one starts afresh.
void endCompetition() {
    ZMCompetitionUtils& competition = *ZMCompetitionUtils::getInstance();
    if (competition.isActive()) competition.init();
}

// A button of the confirmation: the touch must begin on it while it carries its tag;
// `onRelease` runs when the touch ends.
void listenOn(engine::Sprite* button, int tag, std::function<void()> onRelease) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [button, tag](engine::Touch* touch, engine::Event*) {
        return button->getTag() == tag && ZMTouchListener::touchInside(touch, button);
    };
    listener->onTouchEnded = [onRelease = std::move(onRelease)](engine::Touch*, engine::Event*) { onRelease(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
}

}  // namespace

void ZMFunctions::onOpenGPGBackDialog() {
    engine::Sprite* panel = shared().dialogPanel.get();
    if (!panel) return;
    ZMDialogPanel::park(panel);
    panel->setScale(1);
    panel->removeAllChildrenWithCleanup(true);
    panel->setTag(kConfirmPanelTag);
    ZMDialogPanel::slideIn(panel, kEntranceStep);

    const engine::Size size = panel->getContentSize();
    engine::Label* title = ronda::widgets::gameLabel(LanguageManager::getInstance()->getStringForKey("yousure"), 25);
    title->setTextColor(engine::Color4B::WHITE);
    title->setPosition(size.width * 0.5f, size.height - title->getContentSize().height * 0.5f - 15);
    panel->addChild(title);

    // The no button on the left, the yes button on the right, each with its caption centred on
    // it, a button's half height plus 20 above the panel's bottom edge.
    auto no = ZMDialogPanel::captionButton("yousureno", kNoButtonTag);
    auto yes = ZMDialogPanel::captionButton("yousureyes", kYesButtonTag);
    const engine::Size button = no.button->getContentSize();
    const float y = button.height * 0.5f + 20;
    no.button->setPosition(button.width * 0.5f + 20, y);
    yes.button->setPosition(size.width - button.width * 0.5f - 20, y);
    no.caption->setPosition(no.button->getPosition());
    yes.caption->setPosition(yes.button->getPosition());

    for (const auto& part : {no, yes}) {
        panel->addChild(part.button);
        panel->addChild(part.caption);
    }
    listenOn(no.button, kNoButtonTag, [] { ZMDialogPanel::park(shared().dialogPanel.get()); });
    listenOn(yes.button, kYesButtonTag, [] {
        const engine::Sprite* dialog = shared().dialogPanel.get();
        if (dialog && dialog->isVisible()) ZMFunctions::getInstance()->backMenu();
    });
}

void ZMFunctions::backMenu() {
    ZMShared& s = shared();
    s.onlineMode = false;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
    if (s.tableLayer) {
        s.tableLayer->stopAllActions();
        s.tableLayer->cleanup();
    }
    if (s.dialogPanel) s.dialogPanel->setVisible(false);
    if (s.announcementBoard) s.announcementBoard->setVisible(false);
    engine::Director::getInstance()->popScene();
    if (!s.roundOver) AdmobHelper::showInterstitial(kLeaveDuringDealInterstitial);
    if (s.onlinePlaying) {
        // Once this side's match is over, leaving abandons nothing: the peer, a move or so
        // behind, must reach the same result rather than win by our leaving.
        if (!s.roundOver) ZMJNIHelper::broadcast(kLeaveMessage, kLeavePayload);
        ZMJNIHelper::gameAction(kLeaveAction, 0, 0);
        s.onlinePlaying = false;
    }
    endCompetition();
}
