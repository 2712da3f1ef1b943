// The settings dialog opened from the menu: its switches and carpet cycle stored at once, the
// privacy page, the consent button of the European Economic Area, and its overlay.
#include "base/LanguageManager.h"
#include "engine/device_language.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"
#include "host/url_opener.h"
#include "engine/label.h"
#include "table/ZMFunctions.h"
#include "table/ZMTurnClock.h"
#include "ui/ZMSettingsDialog.h"
#include "ui_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ui_test::UiTest;

// Tags by which the tests find the dialog's controls. The privacy and consent buttons share 5015,
// so a lookup by that tag alone cannot tell them apart.
constexpr int kPanelTag = 10, kCloseTag = 5010, kSoundTag = 5012, kCockroachTag = 5013, kCarpetTag = 5014,
              kPrivacyOrConsentTag = 5015, kMusicTag = 5016, kTurnTimeTag = 5017, kTurnTimeCaptionTag = 5018;

// Opens the settings through the menu and compares what a button shows by its texture. Controls
// are looked up in the menu that openSettings last built, so it has to run before control().
class SettingsTest : public UiTest {
protected:
    void TearDown() override {
        // The starter is global and a test's version captures local variables by reference, so it
        // must not remain after the test.
        host::setProgramStarter({});
        UiTest::TearDown();
    }

    // The menu with its settings open, as a tap on the settings button opens them.
    engine::Sprite* openSettings() {
        menu = runMenu();
        engine::Node* button = menu->getContentLayer()->getChildByTag(ZMSceneMenu::kSettingsButtonTag);
        EXPECT_NE(button, nullptr);
        if (button) tapOn(*button);
        // Lets the panel finish sliding in, so that taps land on controls at their final place.
        harness->advance(0.5);
        return menu->getSettingsPanel();
    }

    engine::Node* control(int tag) { return menu->getSettingsPanel()->getChildByTag(tag); }

    // Textures are compared by address, which relies on the cache handing out the same texture for
    // the same file.
    static engine::Texture* texture(const std::string& file) {
        return engine::TextureCache::getInstance()->addImage(file);
    }
    // Gives null for a node that is not a ZMButton or has no normal image, so the comparison fails
    // instead of crashing.
    static engine::Texture* shownTexture(engine::Node* button) {
        auto* b = dynamic_cast<ZMButton*>(button);
        engine::Sprite* image = b ? b->getImageFor(engine::ui::Button::Look::Normal) : nullptr;
        return image ? image->getTexture() : nullptr;
    }
    static engine::Sprite* carpetPreview(engine::Node* carpet) {
        for (engine::Node* child : carpet->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) return sprite;
        return nullptr;
    }

    ZMSceneMenu* menu = nullptr;
};

TEST_F(SettingsTest, TheSettingsButtonSlidesThePanelInOverAnOverlayThatTakesEveryOtherTouch) {
    engine::Sprite* panel = openSettings();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getTag(), kPanelTag);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(240, 160));
    // The overlay is what blocks the menu: it exists while the dialog is open and is gone after
    // closing.
    EXPECT_NE(menu->getDialogLayer()->getChildByTag(ZMSceneMenu::kDialogOverlayTag), nullptr);
    EXPECT_TRUE(menu->isDialogOpen());

    // The selected entry lies under the overlay.
    tapOn(*menu->getEntryButtons()[menu->getCurrentEntry()]);
    EXPECT_TRUE(menu->getLaunchRequests().empty());

    tapOn(*control(kCloseTag));
    EXPECT_FALSE(panel->isVisible());
    // Closing returns the panel to its parked position, from where it can slide in again.
    EXPECT_EQ(panel->getPosition(), menu->parkedPosition(panel));
    EXPECT_EQ(menu->getDialogLayer()->getChildByTag(ZMSceneMenu::kDialogOverlayTag), nullptr);
    // The same tap as before now launches the entry, which shows that it was the overlay that
    // stopped it and not a bad position.
    tapOn(*menu->getEntryButtons()[menu->getCurrentEntry()]);
    EXPECT_EQ(menu->getLaunchRequests().size(), 1u);
}

TEST_F(SettingsTest, EachSwitchStoresItsInverseAndShowsItAndTwoTapsRestoreIt) {
    struct Case {
        int tag;
        const char* key;
        const char* onImage;
        const char* offImage;
        // Points to the running value that has to follow the store; null for the cockroach switch,
        // where only the store and the image are checked.
        const bool* flag;
    };
    const Case cases[] = {
        {kSoundTag, "sndeffects", "img/soundon.png", "img/soundoff.png", &ZMFunctions::sndeffects},
        {kMusicTag, "msceffects", "img/musicon.png", "img/musicoff.png", &ZMFunctions::msceffects},
        {kCockroachTag, "cafardeffect", "img/cafardon.png", "img/cafardoff.png", nullptr},
    };
    openSettings();
    engine::UserDefault& store = *engine::UserDefault::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::Node* button = control(c.tag);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(shownTexture(button), texture(c.onImage));
        // All three switches start on, so the first tap must give false and the second true.
        for (const bool expected : {false, true}) {
            tapOn(*button);
            // The default is the opposite of the expected value, so a key that was never written
            // fails the check.
            EXPECT_EQ(store.getBoolForKey(c.key, !expected), expected);
            if (c.flag) {
                EXPECT_EQ(*c.flag, expected);
            }
            EXPECT_EQ(shownTexture(button), texture(expected ? c.onImage : c.offImage));
        }
    }
}

TEST_F(SettingsTest, ASwitchOpensShowingTheStoredValue) {
    // Written before the dialog is built, because this test is about the image chosen on opening
    // and not after a tap.
    engine::UserDefault::getInstance()->setBoolForKey("sndeffects", false);
    openSettings();
    EXPECT_EQ(shownTexture(control(kSoundTag)), texture("img/soundoff.png"));
}

TEST_F(SettingsTest, TheCarpetCyclesOneTwoThreeOneWithItsPreview) {
    openSettings();
    engine::Node* carpet = control(kCarpetTag);
    ASSERT_NE(carpet, nullptr);
    engine::Sprite* preview = carpetPreview(carpet);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getTexture(), texture("img/carpet/bg_tapis_t_1.png"));
    // Nothing is stored at first and the preview shows carpet 1. Four taps give 2, 3, 1, 2, which
    // covers the wrap and one step after it.
    for (int expected : {2, 3, 1, 2}) {
        tapOn(*carpet);
        EXPECT_EQ(ZMSharedPrefs::getInteger("ncarpet", 0), expected);
        // The preview sprite found at the start is checked after each tap, so its texture has to
        // change in place.
        EXPECT_EQ(preview->getTexture(), texture(settings::carpetPreview(expected)));
    }
}

// On the desktop: the configured time, 30 s, 60 s, no limit, and round again.
TEST_F(SettingsTest, TheTurnTimeCyclesThroughItsChoicesAndKeepsThem) {
    // Stands for the configured time. 15 s is not one of the fixed choices of 30 and 60, so the
    // caption shows plainly when the configured value is in use.
    ZMTurnClock::setSource([] { return 15; });
    openSettings();
    engine::Node* button = control(kTurnTimeTag);
    auto* caption = dynamic_cast<engine::Label*>(control(kTurnTimeCaptionTag));
    ASSERT_TRUE(button && caption);
    EXPECT_EQ(caption->getString(), "Turn time 15 s");
    struct Step { const char* stored; const char* caption; };
    // Four taps make a full round: 30 s, 60 s, no limit, then the configured 15 s again.
    const Step steps[] = {{"30", "Turn time 30 s"}, {"60", "Turn time 60 s"}, {"none", "Turn time no limit"}, {"", "Turn time 15 s"}};
    for (const Step& step : steps) {
        tapOn(*button);
        EXPECT_EQ(ZMSharedPrefs::getString("cpuTurnTime", "?"), step.stored);
        EXPECT_EQ(caption->getString(), step.caption);
    }
    // One more tap leaves the configured time, so the reopened dialog has a kept choice of 30 s to
    // show and not merely its starting caption.
    tapOn(*button);
    tapOn(*control(kCloseTag));
    harness->advance(0.5);
    // Builds another menu and dialog, so the pointers to the old button and caption are not used
    // from here on.
    openSettings();  // a new dialog shows the kept choice
    EXPECT_EQ(dynamic_cast<engine::Label*>(control(kTurnTimeCaptionTag))->getString(), "Turn time 30 s");
    // The source is shared by the whole program; left in place, it would set the turn time for
    // later tests.
    ZMTurnClock::setSource({});
}

// 1 and 2 step up by one. Anything else, from 3 upwards or from 0 downwards, goes to 1, so a
// damaged stored number leads back to a valid carpet at the next tap.
TEST_F(SettingsTest, NextCarpetStartsOverAfterThreeAndFromAnythingOutOfRange) {
    const std::pair<int, int> cases[] = {{1, 2}, {2, 3}, {3, 1}, {4, 1}, {7, 1}, {0, 1}, {-2, 1}};
    for (const auto& [carpet, next] : cases) EXPECT_EQ(settings::nextCarpet(carpet), next) << carpet;
}

TEST_F(SettingsTest, ThePrivacyButtonOpensTheRemotePrivacyLink) {
    std::vector<std::vector<std::string>> started;
    // Records the command instead of running it and returns true as though the program had
    // started, so no browser opens during the test.
    host::setProgramStarter([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    openSettings();
    tapOn(*control(kPrivacyOrConsentTag));
    const std::string link = FirebaseHelper::getInstance()->getPrivacyLink();
    // Checked first because an empty link would make the comparison below say nothing about where
    // the button leads.
    ASSERT_FALSE(link.empty());
    ASSERT_EQ(started.size(), 1u);
    // The link is an argument of its own in the list, not part of a command line that would need
    // quoting.
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", link}));
}

// Builds the dialog once outside and once inside the area. The privacy button is there both times;
// the consent button is added only inside.
TEST_F(SettingsTest, OnlyInTheEconomicAreaIsThereAConsentButtonAndItAsksTheHostForTheForm) {
    for (const bool inArea : {false, true}) {
        SCOPED_TRACE(inArea);
        engine::UserDefault::getInstance()->setBoolForKey("IN_EEA", inArea);
        // Starts each pass with an empty record, so the final comparison can demand exactly one
        // call.
        host::clearRecordedHostCalls();
        engine::Sprite* panel = openSettings();
        // A lookup by tag returns a single node, so the children are walked to find both buttons
        // that carry the tag.
        std::vector<engine::Node*> tagged;
        for (engine::Node* child : panel->getChildren())
            if (child->getTag() == kPrivacyOrConsentTag) tagged.push_back(child);
        ASSERT_EQ(tagged.size(), inArea ? 2u : 1u);
        if (!inArea) continue;
        // The consent button stands above the carpet button, level with the music switch.
        engine::Node* consent = tagged[0]->getPositionY() > tagged[1]->getPositionY() ? tagged[0] : tagged[1];
        EXPECT_FLOAT_EQ(consent->getPositionX(), control(kCarpetTag)->getPositionX());
        EXPECT_FLOAT_EQ(consent->getPositionY(), control(kMusicTag)->getPositionY());
        tapOn(*consent);
        EXPECT_EQ(host::recordedHostCalls(), (std::vector<host::HostCall>{{"consent", {}}}));
    }
}

}  // namespace

namespace {

// The button that steps through the languages; it is looked up in the panel of whichever menu is
// running.
constexpr int kLanguageTag = 5019;

std::vector<std::string> panelTexts(const engine::Node& panel) {
    std::vector<std::string> texts;
    for (const engine::Node* child : panel.getChildren())
        if (const auto* label = dynamic_cast<const engine::Label*>(child)) texts.push_back(label->getString());
    return texts;
}

// Language is global state, so these tests put it back. The override of the device language is
// cleared first, since the manager is then loaded with whatever deviceLanguage() returns.
class LanguageSetting : public SettingsTest {
protected:
    void TearDown() override {
        engine::clearDeviceLanguage();
        LanguageManager::getInstance()->load(engine::deviceLanguage());
        SettingsTest::TearDown();
    }
};

// Looks for English captions among the panel's direct labels, so it needs the English texts to be
// loaded.
TEST_F(LanguageSetting, EachIconSaysWhatItDoes) {
    engine::Sprite* panel = openSettings();
    const std::vector<std::string> texts = panelTexts(*panel);
    for (const char* caption : {"Sounds", "Music", "Cockroach", "Carpet", "Privacy"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), caption), texts.end()) << caption;
}

// Each press steps system, English, French, Arabic, system; the choice is stored and the
// menu is built again at once in it, its settings still open.
TEST_F(LanguageSetting, TheLanguageButtonStepsThroughTheLanguagesAndAppliesEachAtOnce) {
    // Fixes the system's language, so the steps start from a known point on any machine.
    engine::setDeviceLanguage("en");
    LanguageManager::getInstance()->load("en");
    engine::UserDefault::getInstance()->setStringForKey(settings::kLanguageKey, "");
    openSettings();
    struct Step {
        const char* stored;
        const char* language;
        const char* entryCaption;
    };
    const Step steps[] = {
        {"en", "en", "1 computer"},
        {"fr", "fr", "1 ordinateur"},
        {"ar", "ar", "\u062d\u0627\u0633\u0648\u0628 \u0648\u0627\u062d\u062f"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stored);
        // Each press replaces the menu, so the button is fetched from the running menu every time.
        // The fixture's own menu pointer still refers to the first one.
        engine::Node* button = runningMenu()->getSettingsPanel()->getChildByTag(kLanguageTag);
        ASSERT_NE(button, nullptr);
        tapOn(*button);
        // Gives the new menu time to take over before the stored choice, the loaded language and
        // the captions are read.
        harness->advance(0.5);
        EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(settings::kLanguageKey), step.stored);
        EXPECT_EQ(LanguageManager::getInstance()->languageCode(), step.language);
        ZMSceneMenu* shown = runningMenu();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->getSettingsPanel()->isVisible()) << "the settings stay open";
        // The caption of the first entry shows that the menu itself was rebuilt in the new
        // language, not just the settings panel.
        const auto* caption =
            dynamic_cast<const engine::Label*>(shown->getEntryButtons()[0]->getChildByTag(ZMSceneMenu::kEntryCaptionTag));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), step.entryCaption);
    }
    // Back to the system's language.
    tapOn(*runningMenu()->getSettingsPanel()->getChildByTag(kLanguageTag));
    harness->advance(0.5);
    // The default differs from the expected text, so a removed key is not mistaken for a stored
    // choice.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(settings::kLanguageKey, "unset"), "");
    const std::string system = engine::deviceLanguage();
    // French and Arabic are used as they are and any other system language falls back to English:
    // "de" would give "en".
    EXPECT_EQ(LanguageManager::getInstance()->languageCode(), system == "fr" || system == "ar" ? system : "en");
}

}  // namespace
