#pragma once
// The main menu: the player's avatar and balance with the settings button at the top, the
// paged game list in the middle, the image buttons at the bottom, and the two hidden panels
// the menu's dialogs are built on. Tables and the rules screen are pushed over it and pop
// back to the same instance. Main thread only.

#include "base/ZMEntryChooser.h"
#include "engine/effect_manager.h"
#include "engine/event.h"
#include "engine/keyboard.h"
#include "engine/layer.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/widget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Menu;
class MenuItemImage;
class Scene;
namespace ui {
class ScrollView;
}  // namespace ui
}  // namespace engine

class ZMButton;
class ZMHomeMenu;

// What choosing a game-list entry opens.
enum class ZMLaunchTarget { ComputerTable, OnlineTable, Competition };

class ZMSceneMenu : public engine::Layer, public ZMEntryChooser {
public:
    // Tags other screens and dialogs find the menu's nodes by.
    static constexpr int kLayerTag = 2022;
    // The caption under each entry's picture, a child of its button.
    static constexpr int kEntryCaptionTag = 2023;
    static constexpr int kContentLayerTag = 1;
    static constexpr int kSpareLayerTag = 7;
    static constexpr int kDialogLayerTag = 9;
    static constexpr int kDialogOverlayTag = 1000;
    static constexpr int kSpinOverlayTag = 99999;
    static constexpr int kAvatarTag = 5011;
    static constexpr int kSettingsButtonTag = 10017;
    static constexpr int kFacebookItemTag = 1003;
    static constexpr int kRulesItemTag = 1006;
    static constexpr int kWatchAdItemTag = 1007;
    static constexpr int kSpinItemTag = 1009;
    static constexpr int kWatchAdLabelTag = 10;
    // A drag must move the list further than this to turn a page.
    static constexpr float kPageDragDistance = 100;

    // A new scene holding a new menu layer at z 0, tag 2022.
    static engine::Scene* createScene();

    // Where the game list comes from: by default FirebaseHelper::getListMenus(). An empty
    // function restores it.
    using ListSource = std::function<std::vector<ZMHomeMenu*>()>;
    static void setListSource(ListSource source);
    // Asked every 2 s while the device is online to refresh the advertising offer state;
    // AdmobHelper::updateState by default. An empty function restores that.
    static void setAdStateUpdate(std::function<void()> update);

    ZMSceneMenu() = default;
    bool init() override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentWorld) override;

    // The top bar, the settings button, the game list and the bottom menu.
    void menugame();

    // --- the game list ---
    void Scroll_Event(engine::Ref* sender, engine::ui::TouchEventType type);
    void onMyBtnEvent(engine::Ref* sender, engine::ui::TouchEventType type);
    // Page to currentEntry after it moved forwards / backwards.
    void Next_Method();
    void Prev_Method();
    void Touch_Enable();
    // Plays the entry of the button when the coins allow it.
    void touchMenuGamesEvent(ZMButton* button);
    // Plays `entry` when the coins allow it, else offers the coin dialogs; as its button would.
    void chooseEntry(ZMHomeMenu* entry) override;
    // Pages the list to entry `index` as a swipe would (the command line's --play).
    void selectEntry(int index);
    // Pages one entry on (`step` 1) or back (-1) as a swipe would, unless a dialog shows or a
    // page is still moving; false when nothing moved.
    bool stepList(int step);
    // The keyboard focus's arrows: left and right page the running menu's list while the
    // focus is on none of the other controls. True when an arrow was taken.
    static bool takeArrow(engine::KeyCode key, const engine::Node* focused);
    // The caption under an entry's picture ("1 computer", "online").
    static std::string entryCaption(const ZMHomeMenu& entry);
    // A new menu in place of the running one, in the language now in force, its settings open.
    static void rebuildWithSettingsOpen();
    void onEnterTransitionDidFinish() override;

    // --- the other controls ---
    bool touchItemsGamesEvent(engine::Ref* sender);
    void touchSettingsGamesEvent(engine::Ref* sender, engine::ui::TouchEventType type);
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);
    // A wheel turned away from the player pages back, towards the player on.
    void onMouseScroll(float notches);
    void updateMenu(float dt);

    // The settings dialog and the rules screen, as their buttons open them.
    void openSettings();
    void openRules();
    // The dialog telling the player that the coins do not pay the entry fee.
    void watchAdDialogNotEnough();
    // The notice that no online transport was set up, in place of a search that never ends.
    void onlineNotSetUpDialog();
    // Says that progress cannot be saved; shown in place of a paid match while the store
    // cannot be written.
    void progressNotSavedDialog();

    // --- sign-in ---
    static constexpr int kSignInCloseTag = 30003;
    static constexpr int kSignInButtonTag = 20001;
    static constexpr int kStayAnonymousButtonTag = 20002;
    static constexpr int kKeepSignInButtonTag = 30001;
    static constexpr int kSignOutButtonTag = 30002;
    // From the sign-in item: the sign-out offer to a signed-in player, else the sign-in offer.
    // At menu start (fromButton false): the sign-in offer, once per installation. Nothing
    // while a dialog is open.
    void nLoginFB(bool fromButton);
    void FBAuthDialog();
    void FBLogoutDialog();

    // --- coin rewards ---
    // The daily claim: offered when the free-coins period has passed; checked once per menu.
    void freecoins();
    void claimDialog();
    // Shows the spin item when the spin period has passed; checked once per menu.
    void checkSpin(engine::Node* spinItem);
    // The wheel: draws the prize, turns, pays it.
    void showSpinWheel();
    // The offer of a rewarded advertisement; `key` is the text of its message ("ad_watch_play"
    // in place of a fee, "ad_watch_win" for coins).
    void watchAdDialog(const std::string& key);
    // Opens the selected entry as choosing it would (a rewarded or fallback launch): through
    // the running menu's launch path, else straight to its table. Nothing while launching.
    static void launchSelectedEntry();
    // The prize of a wheel that had not stopped when the application ended, paid by the next menu.
    static constexpr const char* kSpinPrizeOwedKey = "spinPrizeOwed";

    // A panel is showing, or the spin wheel is.
    bool isDialogOpen() const;
    // Closes the open dialog as its close cross would; a turning spin wheel stays, as it pays
    // on its own. False when no dialog was open.
    bool dismissOpenDialog();
    // What dismissing the popup panel's dialog does; its frame sets it when it opens.
    void setDialogDismiss(std::function<void()> dismiss) { dialogDismiss_ = std::move(dismiss); }
    // Paging and choosing are allowed.
    bool isListEventsEnabled() const { return listEventsEnabled_; }
    void setListEventsEnabled(bool enabled) { listEventsEnabled_ = enabled; }
    // Touch on or off for the list and the selected entry (the dialogs switch it).
    void setListTouchEnabled(bool enabled);

    // The coin balance in the preference store; the remote start amount until one is stored.
    static std::int64_t storedBalance();

    // A launch the menu asked for: the table scenes take it from here.
    struct LaunchRequest {
        ZMHomeMenu* entry;
        ZMLaunchTarget target;
    };
    static ZMLaunchTarget launchTargetOf(const ZMHomeMenu& entry);
    // Records the request and opens its table (openTable), or hands it to the launcher set.
    void launchEntry(ZMHomeMenu* entry);
    // Pushes the request's scene over the menu with a fade; launches are blocked until the
    // table clears `launching`.
    static void openTable(const LaunchRequest& request);
    // Resets the competition and pushes the loading screen that leads to its bracket.
    static void openCompetition();
    // Takes launches in place of openTable (tests, tools); an empty function restores it.
    using Launcher = std::function<void(const LaunchRequest&)>;
    static void setLauncher(Launcher launcher);
    // The launcher set, else openTable.
    static void dispatchLaunch(const LaunchRequest& request);
    const std::vector<LaunchRequest>& getLaunchRequests() const { return launchRequests_; }

    // --- what the dialogs and tests look at ---
    const std::vector<ZMButton*>& getEntryButtons() const { return entryButtons_; }
    int getCurrentEntry() const { return currentEntry_; }
    float getIdleEntryScale() const { return idleEntryScale_; }
    float getSelectedEntryScale() const { return selectedEntryScale_; }
    engine::ui::ScrollView* getGameList() const { return gameList_; }
    engine::Sprite* getSettingsPanel() const { return settingsPanel_; }
    engine::Sprite* getPopupPanel() const { return popupPanel_; }
    engine::Node* getContentLayer() const { return contentLayer_; }
    engine::Node* getDialogLayer() const { return dialogLayer_; }
    engine::Menu* getBottomMenu() const { return bottomMenu_; }
    // Where a closed panel waits: centred below the screen, two heights down.
    engine::Vec2 parkedPosition(const engine::Sprite* panel) const;

protected:
    ~ZMSceneMenu() override;

private:
    static std::vector<ZMHomeMenu*> listEntries();
    void buildTopBar();
    void buildSettingsButton();
    void buildGameList();
    ZMButton* buildEntryButton(ZMHomeMenu* entry, int order, float x);
    void decorateEntry(ZMButton* button, const ZMHomeMenu& entry);
    void listenForSideClick(ZMButton* button);
    // Builds the menu again for the frame's new shape once it shows, whatever it was laid
    // out for; a table above it keeps its own layout until it closes.
    void followFrameShape();
    static void rebuild(bool settingsOpen);
    void buildBottomMenu();
    engine::Sprite* makeParkedPanel(const char* image);
    // A message over two buttons, left and right, with the close cross.
    void openTwoChoiceDialog(const char* messageKey, const char* leftKey, int leftTag, std::function<void()> left,
                             const char* rightKey, int rightTag, std::function<void()> right);

    void onEntryClicked(ZMButton* button);
    // The paging rules shared by the list's and the entries' handlers.
    void pageBegan();
    void pageMoved();
    void scrollToCurrentEntry(float seconds);
    void pageTo(int former);
    float entryPercent() const;
    ZMButton* currentButton() const;
    bool coinsAllow(const ZMHomeMenu& entry) const;
    void watchAdAccepted();
    void payUnfinishedSpin();
    void onWatchAdItem();

    std::vector<ZMButton*> entryButtons_;
    int currentEntry_ = 0;
    bool listEventsEnabled_ = true;
    std::function<void()> dialogDismiss_;
    int frameSizeObserver_ = 0;
    bool rebuildPosted_ = false;
    float dragLeftLimit_ = 0, dragRightLimit_ = 0;
    float idleEntryScale_ = 1.3f, selectedEntryScale_ = 1.9f;
    engine::ui::ScrollView* gameList_ = nullptr;
    engine::Sprite* settingsPanel_ = nullptr;
    engine::Sprite* popupPanel_ = nullptr;
    engine::Node* contentLayer_ = nullptr;
    engine::Node* dialogLayer_ = nullptr;
    engine::Menu* bottomMenu_ = nullptr;
    engine::Size entrySize_;
    engine::Size visibleSize_;
    engine::RefPtr<engine::EffectManager> effectManager_;
    std::vector<LaunchRequest> launchRequests_;
};
