// Leaving a table: the leave button, the confirmation it and the Back key open, and the way
// back to the menu.

#include "table/ZMFunctions.h"

#include "table/AdmobHelper.h"
#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "engine/audio_engine.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "base/ZMCompetitionUtils.h"
#include "table/ZMDialogPanel.h"
#include "table/ZMFunctionsWidgets.h"
#include "table/ZMTouchListener.h"

#include <functional>

namespace {

constexpr int kLeaveButtonFontSize = 13;
constexpr float kLeaveButtonScale = 0.8f;
const engine::Color3B kLeaveButtonText{255, 255, 255};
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

// At a computer table the match waits while the confirmation shows: every node of the table
// but the panel is paused (clock, computer moves, cards in flight, effects). Online the peer
// plays on, so nothing waits there.
bool tableHeld = false;

void setPausedExcept(engine::Node& node, const engine::Node* kept, bool paused) {
    if (&node == kept) return;
    if (paused) node.pause();
    else node.resume();
    for (engine::Node* child : node.getChildren()) setPausedExcept(*child, kept, paused);
}

void holdTable(bool hold) {
    ZMShared& s = shared();
    if (hold == tableHeld || !s.tableLayer) return;
    if (hold && s.onlineMode) return;
    setPausedExcept(*s.tableLayer, s.dialogPanel.get(), hold);
    tableHeld = hold;
}

// "No": the confirmation goes and the match resumes.
void stayAtTable() {
    ZMDialogPanel::park(shared().dialogPanel.get());
    holdTable(false);
}

}  // namespace

void ZMFunctions::addLeaveButton(engine::Node* table) {
    if (!table) return;
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    auto* button = engine::ui::Button::create(ZMDialogPanel::kButtonImage);
    button->setTitleFontName(ronda::widgets::kGameFont);
    button->setTitleFontSize(kLeaveButtonFontSize);
    button->setTitleColor(kLeaveButtonText);
    button->setTitleText(LanguageManager::getInstance()->getStringForKey("abandon"));
    // The bottom-right corner, right of the local player's picture, is free at every table.
    button->setAnchorPoint({1, 0});
    button->setScale(kLeaveButtonScale);
    button->setPosition(origin.x + visible.width - 4, origin.y + 4);
    button->addTouchEventListener([](engine::Ref*, engine::ui::TouchEventType type) {
        if (type == engine::ui::TouchEventType::Ended) ZMFunctions::getInstance()->askToLeave();
    });
    table->addChild(button, kLeaveButtonZ, kLeaveButtonTag);
}

void ZMFunctions::askToLeave() {
    const engine::Sprite* panel = shared().dialogPanel.get();
    if (panel && panel->isVisible()) return;
    onOpenGPGBackDialog();
}

void ZMFunctions::onTableBackKey(bool desktop) {
    const engine::Sprite* panel = shared().dialogPanel.get();
    if (desktop && ZMDialogPanel::confirmsLeaving(panel)) {
        stayAtTable();
        return;
    }
    askToLeave();
}

void ZMFunctions::onOpenGPGBackDialog() {
    engine::Sprite* panel = shared().dialogPanel.get();
    if (!panel) return;
    ZMDialogPanel::park(panel);
    panel->setScale(1);
    panel->removeAllChildrenWithCleanup(true);
    panel->setTag(ZMDialogPanel::kLeaveConfirmationTag);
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
    listenOn(no.button, kNoButtonTag, stayAtTable);
    holdTable(true);
    listenOn(yes.button, kYesButtonTag, [] {
        const engine::Sprite* dialog = shared().dialogPanel.get();
        if (dialog && dialog->isVisible()) ZMFunctions::getInstance()->backMenu();
    });
}

void ZMFunctions::backMenu() {
    ZMShared& s = shared();
    holdTable(false);  // the drawing tree goes on to the next table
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
