// The settings dialog, opened from the menu over its own overlay: sound, music and cockroach
// switches, the carpet cycle, the privacy page and, in the European Economic Area, the
// advertising consent. Every change is stored at once.
#include "ui/ZMSettingsDialog.h"

#include "base/LanguageManager.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "base/ZMTextDirection.h"
#include "engine/actions_compound.h"
#include "engine/actions_interval.h"
#include "engine/device_language.h"
#include "engine/director.h"
#include "engine/event_listener_touch.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/user_default.h"
#include "table/ZMFunctions.h"
#include "table/ZMTurnClock.h"
#include "ui/ZMButton.h"
#include "ui/ZMMenuDialogFrame.h"
#include "ui/ZMSceneMenu.h"

#include <functional>

namespace {

constexpr int kPanelTag = 10;
constexpr int kCloseTag = 5010;
constexpr int kAvatarTag = 5011;
constexpr int kSoundTag = 5012;
constexpr int kCockroachTag = 5013;
constexpr int kCarpetTag = 5014;
constexpr int kPrivacyTag = 5015;
constexpr int kConsentTag = 5015;
constexpr int kMusicTag = 5016;
constexpr int kTurnTimeTag = 5017;
constexpr int kTurnTimeCaptionTag = 5018;
constexpr int kLanguageTag = 5019;
constexpr float kIconCaptionSize = 7;
constexpr float kTurnTimeFontSize = 10;
constexpr float kSlideSeconds = 0.1f;
constexpr float kPreviewGlobalZ = 200;
constexpr const char* kFont = "font/DKHobgoblin.otf";
constexpr const char* kAnonymousAvatar = "img/av/avatar-anonym.png";
constexpr const char* kButtonBack = "img/settingsback.png";

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

engine::Size visibleSize() { return engine::Director::getInstance()->getVisibleSize(); }

// Centred in x and two panel heights below the bottom edge: a visible width of 480 and a panel 300
// high give (240, -600). Opening starts from this spot and closing returns to it, so a parked
// panel is out of view.
engine::Vec2 parked(const engine::Node& panel) {
    return {visibleSize().width * 0.5f, -2 * panel.getContentSize().height};
}

// Null when no menu is set or the menu has no dialog layer. Callers test for that and then work
// without an overlay.
engine::Node* menuDialogLayer() {
    engine::Layer* menu = ZMShared::getInstance()->menuLayer;
    return menu ? menu->getChildByTag(ZMSceneMenu::kDialogLayerTag) : nullptr;
}

// Runs `action` on a released touch whose sender carries `tag`.
void onReleased(ZMButton* button, int tag, std::function<void(ZMButton*)> action) {
    // The handler owns the moved action and passes it the sender, already cast. Actions capture
    // raw pointers to the panel or to nodes inside it, so those nodes have to stay in the panel
    // for as long as the button does.
    button->addTouchEventListener([tag, action = std::move(action)](engine::Ref* sender,
                                                                    engine::ui::TouchEventType type) {
        auto* pressed = dynamic_cast<ZMButton*>(sender);
        if (type == engine::ui::TouchEventType::Ended && pressed && pressed->getTag() == tag) action(pressed);
    });
}

// The result is never null: an image that fails to load gives an empty button. The anchor is the
// middle of the left edge, and the row layout, the wide buttons and addIconCaption all compute
// positions from it.
ZMButton* imageButton(const char* image, int tag) {
    ZMButton* button = ZMButton::create(image, image, "");
    if (!button) button = ZMButton::create();
    button->setAnchorPoint({0, 0.5f});
    button->setTag(tag);
    return button;
}

// A button on the plain back with a picture centred on it.
ZMButton* pictureButton(const std::string& picture, int tag, engine::Sprite** shown = nullptr) {
    // When the picture cannot be loaded the bare button is returned and `shown` is left untouched,
    // so the caller must set its pointer to null beforehand.
    ZMButton* button = imageButton(kButtonBack, tag);
    if (engine::Sprite* sprite = engine::Sprite::create(picture)) {
        const engine::Size size = button->getContentSize();
        sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
        button->addChild(sprite);
        if (shown) *shown = sprite;
    }
    return button;
}

// Copied by value into the touch handler, so a temporary passed to switchButton is enough. What
// its pointers refer to must outlive the button; the callers pass string constants and static
// flags.
struct Switch {
    const char* key;
    const char* onImage;
    const char* offImage;
    bool* flag;  // the process-wide copy kept equal to the stored value, if any
};

const char* switchImage(const Switch& s, bool on) { return on ? s.onImage : s.offImage; }

ZMButton* switchButton(const Switch& s, int tag) {
    ZMButton* button = imageButton(switchImage(s, store().getBoolForKey(s.key, true)), tag);
    onReleased(button, tag, [s](ZMButton* pressed) {
        // The stored value is read again at each press instead of being remembered. A missing key
        // counts as on, here and in the first image, so the first press on a fresh installation
        // stores false and shows offImage.
        const bool on = !store().getBoolForKey(s.key, true);
        store().setBoolForKey(s.key, on);
        // Code that reads the flag instead of the store sees the change at once. The cockroach
        // switch has no such copy.
        if (s.flag) *s.flag = on;
        pressed->loadTextures(switchImage(s, on), switchImage(s, on), "");
    });
    return button;
}

// The turn time at computer tables, a wide button over the first two columns that steps
// through the choices and shows the one in force.
void addTurnTimeButton(engine::Sprite& panel, float left, float right, float y) {
    ZMButton* button = imageButton(kButtonBack, kTurnTimeTag);
    const engine::Size size = button->getContentSize();
    // Only the back is stretched: from 20 to 200 with an image 60 wide the scale is 3. The caption
    // is added to the panel, not to the button, or its letters would be stretched too. The test
    // avoids dividing by the zero width of an empty button.
    if (size.width > 0) button->setScaleX((right - left) / size.width);
    button->setPosition(left, y);
    engine::Label* caption = engine::Label::createWithTTF(settings::turnTimeCaption(ZMTurnClock::computerTableChoice()),
                                                          kFont, kTurnTimeFontSize);
    caption->setPosition(left + (right - left) * 0.5f, y);
    // The caption pointer stays valid because button and caption are children of the same panel
    // and are removed together when it is emptied.
    onReleased(button, kTurnTimeTag, [caption](ZMButton*) {
        const int next = ZMTurnClock::nextComputerTableChoice(ZMTurnClock::computerTableChoice());
        ZMTurnClock::storeComputerTableChoice(next);
        caption->setString(settings::turnTimeCaption(next));
    });
    panel.addChild(button);
    // The z-order of 1 keeps the text above the button that it covers.
    panel.addChild(caption, 1, kTurnTimeCaptionTag);
}

// The language in force changes at once: the menu is built again in it, its settings open.
void addLanguageButton(engine::Sprite& panel, float left, float right, float y) {
    ZMButton* button = imageButton(kButtonBack, kLanguageTag);
    const engine::Size size = button->getContentSize();
    if (size.width > 0) button->setScaleX((right - left) / size.width);
    button->setPosition(left, y);
    engine::Label* caption =
        engine::Label::createWithTTF(settings::languageCaption(settings::storedLanguage()), kFont, kTurnTimeFontSize);
    caption->setPosition(left + (right - left) * 0.5f, y);
    // The order matters: the rebuilt dialog takes its caption from the stored choice and its words
    // from the loaded texts, so both must be in place before the rebuild. The rebuild comes last
    // and the handler captures nothing, so no node of the old dialog is touched afterwards.
    onReleased(button, kLanguageTag, [](ZMButton*) {
        const std::string next = settings::nextLanguage(settings::storedLanguage());
        store().setStringForKey(settings::kLanguageKey, next);
        settings::applyLanguage(next);
        ZMSceneMenu::rebuildWithSettingsOpen();
    });
    panel.addChild(button);
    panel.addChild(caption);
}

// What an icon does, in small letters under it.
void addIconCaption(engine::Sprite& panel, const ZMButton& button, const char* key) {
    engine::Label* caption =
        engine::Label::createWithTTF(LanguageManager::getInstance()->getStringForKey(key), kFont, kIconCaptionSize);
    caption->setAnchorPoint({0.5f, 1});
    // Call this once the button has its final position. With the left-middle anchor, a 40 x 40
    // button at (20, 60) gets its caption's top centre at (40, 39), one unit below its lower edge.
    // The size is taken unscaled, so this suits buttons left at scale 1, not the stretched ones.
    const engine::Size size = button.getContentSize();
    caption->setPosition(button.getPositionX() + size.width * 0.5f, button.getPositionY() - size.height * 0.5f - 1);
    panel.addChild(caption);
}

// The actions are stopped first, otherwise a panel closed during its slide would go on moving to
// the centre. The panel is only hidden and parked, to be used again. Its children stay until the
// next opening, so the close button is not removed while its own handler runs.
void closeSettings(engine::Sprite* panel) {
    panel->stopAllActions();
    panel->setVisible(false);
    panel->setPosition(parked(*panel));
    if (engine::Node* layer = menuDialogLayer()) ZMMenuDialogFrame::removeOverlay(*layer);
}

// Without a dialog layer nothing is added, and the panel still opens, without its dark back.
void addOverlay() {
    engine::Node* layer = menuDialogLayer();
    if (!layer) return;
    engine::Sprite* overlay = ZMMenuDialogFrame::addOverlay(*layer);

    // Every touch outside the panel's own controls stops here.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // A touch is claimed, and so swallowed, only when this returns true: the overlay must still
    // carry its dialog tag and the point must lie inside it. The point is converted to the
    // overlay's own space, which is why the rectangle starts at 0, 0 wherever the overlay stands.
    listener->onTouchBegan = [overlay](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 local = overlay->convertToNodeSpace(touch->getLocation());
        const engine::Size size = overlay->getContentSize();
        return overlay->getTag() == ZMSceneMenu::kDialogOverlayTag &&
               engine::Rect(0, 0, size.width, size.height).contains(local);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, overlay);
}

// The player's picture in the top-left corner.
engine::Node* addAvatar(engine::Sprite* panel) {
    ZMShared& shared = *ZMShared::getInstance();
    const engine::Size panelSize = panel->getContentSize();
    // The player's sprite is shared and outlives the panel's contents. A node can have only one
    // parent, so it is taken from its present one before it is added here; passing false keeps it
    // from being cleaned up on the way.
    engine::Sprite* avatar = shared.myAvatarSprite.get();
    if (avatar) {
        avatar->removeFromParentAndCleanup(false);
    } else {
        avatar = engine::Sprite::create(kAnonymousAvatar);
    }
    // Last resort when neither picture can be made. The button may be empty but is never null, so
    // the result can be dereferenced without a test, as fillPanel does.
    if (!avatar) {
        ZMButton* fallback = ZMButton::create(kAnonymousAvatar, kAnonymousAvatar, "");
        if (!fallback) fallback = ZMButton::create();
        fallback->setAnchorPoint({0, 1});
        fallback->setPosition(10, panelSize.height - 10);
        panel->addChild(fallback, 0, kAvatarTag);
        return fallback;
    }
    avatar->setAnchorPoint({0, 1});
    avatar->setPosition(10, panelSize.height - 10);
    const float width = avatar->getContentSize().width;
    // One factor serves both axes, so the proportions stay: a picture 128 wide with an avatarWidth
    // of 64 gets 0.5. The scale is set, not multiplied, so reusing the shared sprite at each
    // opening does not shrink it further.
    if (shared.avatarWidth > 0 && width > 0) avatar->setScale(shared.avatarWidth / width);
    panel->addChild(avatar, 0, kAvatarTag);
    return avatar;
}

void addName(engine::Sprite* panel, const engine::Node& avatar) {
    engine::Label* name = engine::Label::createWithTTF(ZMShared::getInstance()->myPlayerName, kFont, 10);
    name->setAnchorPoint({0, 0.5f});
    const engine::Size size = avatar.getContentSize();
    // Relies on the avatar's top-left anchor and on its scale being set already. A 128 x 128
    // picture at (10, 290) with scale 0.5 puts the name at x = 10 + 64 + 5 = 79 and y = 290 - 32 =
    // 258, level with the picture's middle.
    name->setPosition(avatar.getPositionX() + size.width * avatar.getScaleX() + 5,
                      avatar.getPositionY() - size.height * avatar.getScaleY() * 0.5f);
    panel->addChild(name);
}

// Expects an emptied panel. Much of the layout is chained: the bottom row is placed first, then
// music, the captions, the turn time and the consent button take their places from it, so moving a
// block up would make it read positions not yet set.
void fillPanel(engine::Sprite* panel) {
    const engine::Size panelSize = panel->getContentSize();

    ZMButton* close = ZMButton::create("img/popupclose.png", "img/popupclose.png", "");
    if (!close) close = ZMButton::create();
    const engine::Size closeSize = close->getContentSize();
    // Half the cross's own size in from the top-right corner, so that it touches both edges.
    close->setPosition(panelSize.width - closeSize.width * 0.5f, panelSize.height - closeSize.height * 0.5f);
    close->setTag(kCloseTag);
    onReleased(close, kCloseTag, [panel](ZMButton*) { closeSettings(panel); });
    panel->addChild(close);

    addName(panel, *addAvatar(panel));

    ZMButton* sound = switchButton(
        {settings::kSoundKey, "img/soundon.png", "img/soundoff.png", &ZMFunctions::sndeffects}, kSoundTag);
    ZMButton* cockroach =
        switchButton({settings::kCockroachKey, "img/cafardon.png", "img/cafardoff.png", nullptr}, kCockroachTag);

    // Stays null if the picture cannot be loaded. The handler then still advances and stores the
    // carpet and only skips the redraw.
    engine::Sprite* preview = nullptr;
    const int carpetShown = ZMSharedPrefs::getInteger(settings::kCarpetKey, 1);
    ZMButton* carpet = pictureButton(settings::carpetPreview(carpetShown), kCarpetTag, &preview);
    onReleased(carpet, kCarpetTag, [preview](ZMButton*) {
        // The stored number is read at each press, with the same default of 1 as the first
        // preview: with nothing stored, the first press moves to carpet 2.
        const int next = settings::nextCarpet(ZMSharedPrefs::getInteger(settings::kCarpetKey, 1));
        ZMSharedPrefs::storeInteger(settings::kCarpetKey, next);
        if (!preview) return;
        preview->setTexture(settings::carpetPreview(next));
        preview->setGlobalZOrder(kPreviewGlobalZ);
    });

    ZMButton* privacy = pictureButton("img/privacy.png", kPrivacyTag);
    onReleased(privacy, kPrivacyTag, [](ZMButton*) { ZMJNIHelper::openUrl(ZMJNIHelper::getPrivacyUrl()); });

    // The bottom row: four buttons with equal gaps.
    const float w1 = sound->getContentSize().width;
    // For a panel 300 wide and buttons 45 wide the gap is (300 - 180) / 5 = 24, and the left edges
    // fall at 24, 93, 162 and 231, leaving 24 on the right. The gaps come out equal only while the
    // four images share one width.
    const float gap = (panelSize.width - 4 * w1) / 5;
    ZMButton* row[] = {sound, cockroach, carpet, privacy};
    for (int k = 1; k <= 4; ++k) {
        ZMButton* button = row[k - 1];
        const engine::Size size = button->getContentSize();
        // The anchor is at mid-height, so a centre one button height up leaves half a height free
        // below the row for its captions.
        button->setPosition(k * gap + (k - 1) * size.width, size.height);
        panel->addChild(button);
    }

    ZMButton* music =
        switchButton({settings::kMusicKey, "img/musicon.png", "img/musicoff.png", &ZMFunctions::msceffects}, kMusicTag);
    // Over the privacy button, in the fourth column. With a gap of 24 and a height of 45 its
    // centre is at 114, against 45 for the row below.
    music->setPosition(privacy->getPositionX(), gap + 2 * music->getContentSize().height);
    panel->addChild(music);

    const std::pair<ZMButton*, const char*> captions[] = {{sound, "set_sound"},     {cockroach, "set_cockroach"},
                                                          {carpet, "set_carpet"},   {privacy, "set_privacy"},
                                                          {music, "set_music"}};
    // Runs after all five buttons are placed, since each caption is derived from its button's
    // position.
    for (const auto& [button, key] : captions) addIconCaption(*panel, *button, key);

    // Beside the player's name, below the close cross.
    const float languageY = panelSize.height - closeSize.height - 14;
    addLanguageButton(*panel, panelSize.width * 0.5f, panelSize.width - closeSize.width * 0.5f, languageY);

    // Offered on desktop only. It runs from the left edge of sound to the right edge of cockroach,
    // which leaves the third column free for consent and the fourth for music.
    if (ZMJNIHelper::isDesktop()) {
        const float y = gap + 2 * sound->getContentSize().height;
        addTurnTimeButton(*panel, sound->getPositionX(),
                          cockroach->getPositionX() + cockroach->getContentSize().width, y);
    }

    // Without a stored answer the player counts as outside the area and the button is not built.
    if (store().getBoolForKey(settings::kInEeaKey, false)) {
        ZMButton* consent = pictureButton("img/gdpr.png", kConsentTag);
        consent->setPosition(carpet->getPositionX(), gap + 2 * consent->getContentSize().height);
        onReleased(consent, kConsentTag, [](ZMButton*) { ZMJNIHelper::consent(); });
        panel->addChild(consent);
        addIconCaption(*panel, *consent, "set_consent");
    }
}

}  // namespace

namespace settings {

int nextCarpet(int carpet) { return carpet >= 1 && carpet < 3 ? carpet + 1 : 1; }

// The number is not checked: 2 gives "img/carpet/bg_tapis_t_2.png", and a stored value outside the
// cycle simply names another file. If that file cannot be loaded, pictureButton shows the plain
// back, and the next press starts again at 1.
std::string carpetPreview(int carpet) { return "img/carpet/bg_tapis_t_" + std::to_string(carpet) + ".png"; }

std::string turnTimeCaption(int choice) {
    const LanguageManager& texts = *LanguageManager::getInstance();
    // The configured choice is a marker, not a length, so the clock is asked for the real number.
    // No limit is shown as a word. The unit follows the number directly, so any space between them
    // has to come from the translated text.
    const int seconds = choice == ZMTurnClock::kConfiguredTime ? ZMTurnClock::seconds() : choice;
    const std::string value = choice == ZMTurnClock::kNoLimit
                                  ? texts.getStringForKey("turn_time_none")
                                  : std::to_string(seconds) + texts.getStringForKey("turn_time_seconds");
    return inPlayerDirection(texts.getStringForKey("turn_time") + " " + value);
}

// The empty choice and any unknown one both lead to "en", so the cycle can be entered from any
// stored value.
std::string nextLanguage(const std::string& choice) {
    if (choice == "en") return "fr";
    if (choice == "fr") return "ar";
    if (choice == "ar") return "";
    return "en";
}

std::string languageCaption(const std::string& choice) {
    const LanguageManager& texts = *LanguageManager::getInstance();
    // The three names are fixed, so players can find their own language whatever texts are loaded.
    // Only the system entry is translated.
    const std::string name = choice == "en"   ? "English"
                             : choice == "fr" ? "Fran\u00e7ais"
                             : choice == "ar" ? "\u0627\u0644\u0639\u0631\u0628\u064a\u0629"
                                              : texts.getStringForKey("language_system");
    return inPlayerDirection(texts.getStringForKey("language") + " " + name);
}

// The device language is set or cleared before the texts are loaded, because load is given
// whatever deviceLanguage then reports. The choice itself is not checked here; storedLanguage and
// nextLanguage return only supported values.
void applyLanguage(const std::string& choice) {
    if (choice.empty()) {
        engine::clearDeviceLanguage();
    } else {
        engine::setDeviceLanguage(choice);
    }
    LanguageManager::getInstance()->load(engine::deviceLanguage());
}

// A stored "de", for example, comes back empty, so the caption names the system's language and the
// next press goes to English.
std::string storedLanguage() {
    const std::string choice = store().getStringForKey(kLanguageKey, "");
    return choice == "en" || choice == "fr" || choice == "ar" ? choice : "";
}

void closeDialog(engine::Sprite* panel) {
    if (panel) closeSettings(panel);
}

}  // namespace settings

// The same panel serves every opening. It is emptied and filled again each time, so switches, name
// and captions show the current values and no widget is there twice.
void ZMFunctions::onOpenSettingsDialog(engine::Sprite* panel) {
    if (!panel) return;
    addOverlay();

    // A slide still running would overwrite the position set next.
    panel->stopAllActions();
    panel->setPosition(parked(*panel));
    panel->setScale(1);
    panel->removeAllChildrenWithCleanup(true);
    panel->setTag(kPanelTag);
    fillPanel(panel);

    const engine::Size visible = visibleSize();
    const float x = visible.width * 0.5f, y = visible.height * 0.5f;
    // The panel rises 50 past the centre and settles back: in a visible area of 480 x 320 it goes
    // to (240, 210), then to (240, 160), in 0.1 s each.
    panel->runAction(engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, {x, y + 50}),
                                              engine::MoveTo::create(kSlideSeconds, {x, y})));
    // Needed at each reopening, since closing hides the panel.
    panel->setVisible(true);
}
