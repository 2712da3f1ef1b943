// The rules screen pushed from the menu: its text from the top in each language, its scrolling
// by drag and wheel, its back button and the Back key.
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/scroll_view.h"
#include "ui/ZMRulesText.h"
#include "ui/ZMSceneRules.h"

#include <algorithm>
#include "ui_fixture.h"

namespace {

using ui_test::UiTest;

// Opens the rules through the menu's own button and finds the scroll view and its label by type.
// The menu is kept, so that the tests on going back can tell the same menu from a new one.
class RulesScreenTest : public UiTest {
protected:
    // The menu, then the rules screen its rules item opens.
    ZMSceneRules* openRules() {
        menu = runMenu();
        engine::Node* item = menu->getBottomMenu()->getChildByTag(ZMSceneMenu::kRulesItemTag);
        // A missing item is recorded as a failure but not tapped, so the helper can still return.
        EXPECT_NE(item, nullptr);
        if (item) tapOn(*item);
        // Leaves time for the change of scene; only then is the running scene the one with the
        // rules layer. The result is null if that layer is not there.
        harness->advance(0.6);
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? dynamic_cast<ZMSceneRules*>(scene->getChildByTag(ZMSceneRules::kLayerTag)) : nullptr;
    }

    static engine::ui::ScrollView* view(ZMSceneRules& rules) {
        for (engine::Node* child : rules.getChildren())
            if (auto* v = dynamic_cast<engine::ui::ScrollView*>(child)) return v;
        return nullptr;
    }
    // Expects the label to be the first child of the scrolled page and gives null when the page is
    // empty or starts with another kind of node.
    static engine::Label* text(engine::ui::ScrollView& v) {
        engine::Node* page = v.getInnerContainer();
        return page->getChildren().empty() ? nullptr : dynamic_cast<engine::Label*>(page->getChildren()[0]);
    }

    ZMSceneMenu* menu = nullptr;
};

TEST_F(RulesScreenTest, OpensAtTheTopOfTheTextJustBelowTheBackButton) {
    ZMSceneRules* rules = openRules();
    ASSERT_NE(rules, nullptr);
    engine::ui::ScrollView* v = view(*rules);
    ASSERT_NE(v, nullptr);
    engine::Label* label = text(*v);
    ASSERT_NE(label, nullptr);
    // rfind with position 0 can match only at the very start, so this tests a prefix without
    // searching the whole text.
    EXPECT_EQ(label->getString().rfind("App. Infos :\n", 0), 0u);
    EXPECT_EQ(label->getFontName(), "font/DKHobgoblin.otf");

    const engine::Node* back = rules->getChildByTag(ZMSceneRules::kBackButtonTag);
    ASSERT_NE(back, nullptr);
    // Both edges are turned into world coordinates because the nodes have different parents. The y
    // axis points up, so local y = 0 is the button's lower edge and the full height is the upper
    // edge of the view and of the text.
    const float backBottom = back->convertToWorldSpace({0, 0}).y;
    const float viewTop = v->convertToWorldSpace({0, v->getContentSize().height}).y;
    const float textTop = label->convertToWorldSpace({0, label->getContentSize().height}).y;
    EXPECT_LE(viewTop, backBottom);
    EXPECT_NEAR(textTop, viewTop, 0.5f);
    // Taller than the screen, so there is more below.
    EXPECT_GT(label->getContentSize().height, 320);
}

// The finger goes from y = 100 to 160 and the offset must grow by the full 60, so the first short
// move of 10 counts too.
TEST_F(RulesScreenTest, ADragUpScrollsFurtherDownTheText) {
    ZMSceneRules* rules = openRules();
    ASSERT_NE(rules, nullptr);
    engine::ui::ScrollView* v = view(*rules);
    const float before = v->getContentOffset().y;
    harness->touchDown({240, 100});
    harness->touchMove({240, 110});
    harness->touchMove({240, 160});
    // Runs a frame before the offset is read, while the finger is still down.
    harness->advance(0);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, before + 60);
    harness->touchUp({240, 160});
}

// A negative wheel amount moves towards the end of the text and raises the offset by kWheelStep
// for each unit: -2 gives two steps down, then +1 takes one back. Beyond either end the offset
// stays at its limit.
TEST_F(RulesScreenTest, TheMouseWheelScrollsAndStopsAtEitherEnd) {
    ZMSceneRules* rules = openRules();
    ASSERT_NE(rules, nullptr);
    engine::ui::ScrollView* v = view(*rules);
    ASSERT_NE(v, nullptr);
    const float top = v->getContentOffset().y;
    harness->scrollWheel({240, 160}, 1);  // towards the beginning: already there
    EXPECT_FLOAT_EQ(v->getContentOffset().y, top);
    harness->scrollWheel({240, 160}, -2);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, top + 2 * ZMSceneRules::kWheelStep);
    harness->scrollWheel({240, 160}, 1);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, top + ZMSceneRules::kWheelStep);
    harness->scrollWheel({240, 160}, -1000);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, v->getMaxContentOffset().y);
}

// Each language tells the same rules, line for line, from its own heading to how a match is won.
TEST(RulesText, EachLanguageHasEveryPieceFromTheHeadingToTheWinner) {
    struct Case { const char* code; const char* heading; std::vector<const char*> mentions; };
    const Case cases[] = {
        {"en", "App. Infos :", {"Ronda", "Follow-on", "1 point", "turn clock", "highest score wins", "draw"}},
        {"fr", "À propos :", {"Ronda", "La suite", "1 point", "temps de jeu", "meilleur score gagne", "match nul"}},
        {"ar", "حول اللعبة:", {"روندا", "التتابع", "نقطة واحدة", "وقت الدور", "أعلى نتيجة تفوز", "تعادل"}},
        {"de", "App. Infos :", {"Ronda"}},
    };
    const std::string english = rulesText("en", false);
    // Counting newline bytes is sound for the Arabic text as well, since in UTF-8 that byte never
    // occurs inside a longer character.
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // German has no text of its own here: the table expects it to open with the English
        // heading.
        const std::string text = rulesText(c.code, false);
        EXPECT_EQ(text.rfind(std::string(c.heading) + "\n\n", 0), 0u);
        EXPECT_EQ(lines(text), lines(english));
        const std::string desktop = rulesText(c.code, true);
        // The desktop text has to begin with the whole of the ordinary text, so its additional
        // line can only come at the end.
        EXPECT_EQ(desktop.rfind(text, 0), 0u);
        EXPECT_EQ(lines(desktop), lines(english) + 1) << "and one line on the turn time the settings offer";
        EXPECT_NE(desktop.find("60"), std::string::npos);
        EXPECT_EQ(text.find("Kelbo"), std::string::npos);
        for (const char* mention : c.mentions) EXPECT_NE(text.find(mention), std::string::npos) << mention;
    }
}

// The button drops the rules scene and uncovers the menu beneath: the same object, alone on the
// stack.
TEST_F(RulesScreenTest, TheBackButtonReturnsToTheSameMenu) {
    ZMSceneRules* rules = openRules();
    ASSERT_NE(rules, nullptr);
    tapOn(*rules->getChildByTag(ZMSceneRules::kBackButtonTag));
    harness->advance(0.1);
    EXPECT_EQ(runningMenu(), menu);
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u);
}

// Unlike the button, the key puts a new menu in place of the rules, and the first menu stays below
// it, which makes two scenes.
TEST_F(RulesScreenTest, TheBackKeyFadesToANewMenuOverTheOldOne) {
    ASSERT_NE(openRules(), nullptr);
    // Stored while the old menu lies underneath, so a label reading 77 shows that the coins came
    // from the store when the new menu was built.
    storeBalance(77);  // the new menu reads the store afresh
    harness->releaseBackKey();
    harness->advance(0.6);
    ZMSceneMenu* fresh = runningMenu();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, menu);
    EXPECT_EQ(ZMShared::getInstance()->coinsLabel->getString(), "77");
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 2u);
}

}  // namespace
