// The main menu: its game list, paging, the coin check on choosing an entry, the balance, the
// Back key and the periodic online check.
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/scroll_view.h"
#include "engine/user_default.h"
#include "base/ZMHomeMenu.h"
#include "ui_fixture.h"

#include <vector>

namespace {

using ui_test::UiTest;
namespace fs = std::filesystem;

// Drives ZMSceneMenu with touches, wheel turns and keys, and checks which entry is selected, where
// the list rests, what is launched and which dialog is open. A test first puts the balance and the
// entries in place, then builds the scene with runMenu, makes its gesture and lets harness time
// pass before it reads the state. The entries live in the fixture and the menu receives pointers
// to them, so tests can recognise an entry by its address in the list. Launches are read as
// requests recorded by the menu, and balances through ZMSharedPrefs.
class MenuTest : public UiTest {
protected:
    // The menu shows exactly `entries`.
    void useList(std::vector<ZMHomeMenu> entries) {
        list = std::move(entries);
        // The pointers are collected anew on each call and point into the fixture's own vector,
        // not into the argument. They hold until the next useList replaces that vector, so a test
        // sets its list before runMenu and leaves it alone while it uses that menu.
        ZMSceneMenu::setListSource([this] {
            std::vector<ZMHomeMenu*> pointers;
            for (ZMHomeMenu& entry : list) pointers.push_back(&entry);
            return pointers;
        });
    }

    // A two-seat entry that is neither online nor a competition, winning twice its fee. scaleIt is
    // the mark that makes the menu start on this entry.
    static ZMHomeMenu entry(int fee, bool free = false, bool scaleIt = false) {
        ZMHomeMenu e;
        e.setNPlayers(2);
        e.setMizCoins(fee);
        e.setWinCoins(fee * 2);
        e.setFree(free);
        e.setScaleIt(scaleIt);
        return e;
    }

    // A horizontal drag by `dx` points across the middle of the list, then let go.
    void drag(float dx) {
        const engine::Vec2 start{240, 160};
        harness->touchDown(start);
        // A short move of 4 points in the drag's direction comes before the long one, so the list
        // sees a drag under way and not a single leap. For dx = -100 the touch goes from x = 240
        // to 236, then to 140, and is lifted there.
        harness->touchMove({start.x + (dx < 0 ? -4.0f : 4.0f), start.y});
        harness->touchMove({start.x + dx, start.y});
        harness->touchUp({start.x + dx, start.y});
        // Time for the list to come to rest on a page; offsets and selection are read after this.
        harness->advance(1.5);
    }

    // Zero on the first page and more negative the further the list has moved on: the container
    // slides left under a fixed view.
    static float listOffset(const ZMSceneMenu& menu) {
        return menu.getGameList()->getInnerContainer()->getPositionX();
    }

    // Owns the entries the menu points to, which is why tests compare a launched or selected entry
    // with &list[i].
    std::vector<ZMHomeMenu> list;
};

// Only the selected entry is large and touchable.
void expectSelected(const ZMSceneMenu& menu, int selected) {
    // A fatal failure here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(menu.getCurrentEntry(), selected);
    const auto& buttons = menu.getEntryButtons();
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const bool isSelected = i == selected;
        EXPECT_FLOAT_EQ(buttons[i]->getScale(), isSelected ? menu.getSelectedEntryScale() : menu.getIdleEntryScale())
            << "entry " << i;
        EXPECT_EQ(buttons[i]->isTouchEnabled(), isSelected) << "entry " << i;
    }
}

TEST_F(MenuTest, TheRegisteredDefaultsShowFourEntriesWithTheSecondSelectedAndTheStartBalance) {
    ZMSceneMenu* menu = runMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getEntryButtons().size(), 4u);
    expectSelected(*menu, 1);
    // Settled on the second of four pages: a third of the way along.
    const float range = menu->getGameList()->getInnerContainerSize().width - 480;
    EXPECT_FLOAT_EQ(listOffset(*menu), -range / 3);

    ZMShared& shared = *ZMShared::getInstance();
    ASSERT_NE(shared.coinsLabel, nullptr);
    EXPECT_EQ(shared.coinsLabel->getString(), "500");
    EXPECT_EQ(host::lastReportedCoins(), "500");
    EXPECT_NE(harness->findByTagPath(
                  {ZMSceneMenu::kLayerTag, ZMSceneMenu::kContentLayerTag, ZMSceneMenu::kSettingsButtonTag}),
              nullptr);
}

TEST_F(MenuTest, ALargeBalanceIsShownGroupedAndReportedAsPlainDigits) {
    // The balance is stored before the menu is built, so the label and the report to the host are
    // both checked as made at start-up.
    storeBalance(1234567);
    runMenu();
    EXPECT_EQ(ZMShared::getInstance()->coinsLabel->getString(), "1,234,567");
    EXPECT_EQ(host::lastReportedCoins(), "1234567");
}

TEST_F(MenuTest, SelectionGoesToTheLastEntryMarkedOrElseTheFirst) {
    struct Case {
        std::vector<bool> marked;
        int selected;
    };
    // With the first and third entries marked, the third wins: a later mark overrides an earlier
    // one. With no mark at all the selection falls to index 0.
    const Case cases[] = {
        {{false, false, false}, 0},
        {{false, true, false}, 1},
        {{true, false, true}, 2},
    };
    for (const Case& c : cases) {
        std::vector<ZMHomeMenu> entries;
        for (bool marked : c.marked) entries.push_back(entry(10, false, marked));
        useList(entries);
        ZMSceneMenu* menu = runMenu();
        SCOPED_TRACE(c.selected);
        expectSelected(*menu, c.selected);
    }
}

TEST_F(MenuTest, EntriesOfOtherSeatCountsAreLeftOutAndTheRestKeepTheirOrder) {
    // Five seats and no competition mark: this is the entry the menu must drop. The competition
    // below has a seat count of 0 and must stay all the same.
    ZMHomeMenu unknown = entry(10);
    unknown.setNPlayers(5);
    ZMHomeMenu compete = entry(10);
    compete.setNPlayers(0);
    compete.setCompete(true);
    useList({entry(1), unknown, compete});
    ZMSceneMenu* menu = runMenu();
    ASSERT_EQ(menu->getEntryButtons().size(), 2u);
    // The competition is third in the source list but second on the menu. Its order is 1, so
    // orders count the entries shown, not the positions in the source.
    EXPECT_EQ(menu->getEntryButtons()[1]->getZMHomeMenu(), &list[2]);
    EXPECT_EQ(menu->getEntryButtons()[1]->getOrder(), 1);
}

TEST_F(MenuTest, ADragPagesOneEntryOnlyWhenLongerThanAHundredPointsAndStopsAtTheEnds) {
    struct Case {
        int start;
        float dx;
        int page;
    };
    // The limit is strict: 100 points either way stay on the page and 101 turn it. Distance adds
    // nothing more, so 180 points from page 1 still end on page 2, and at page 0 or 3 a drag
    // outwards changes nothing.
    const Case cases[] = {
        {1, -100, 1}, {1, 100, 1},  // not further than the limit
        {1, -101, 2}, {1, 101, 0},  // one entry per drag
        {1, -180, 2},               // however far it goes
        {3, -101, 3}, {0, 101, 0},  // at the ends
        {0, 300, 0},
    };
    for (const Case& c : cases) {
        std::vector<ZMHomeMenu> entries(4, entry(10));
        // The mark chooses the page the menu opens on, so each case starts where it needs to
        // without an earlier drag.
        entries[c.start].setScaleIt(true);
        useList(entries);
        ZMSceneMenu* menu = runMenu();
        SCOPED_TRACE(::testing::Message() << "from " << c.start << " by " << c.dx);
        drag(c.dx);
        expectSelected(*menu, c.page);
        // What the container can travel: its width less the 480 points of the view. Four pages
        // divide this into three equal steps, so page 2 rests at two thirds of it.
        const float range = menu->getGameList()->getInnerContainerSize().width - 480;
        EXPECT_NEAR(listOffset(*menu), -range * c.page / 3, 0.01f);
        EXPECT_TRUE(menu->isListEventsEnabled());
    }
}

TEST_F(MenuTest, ADragStartedOnTheSelectedEntryPagesOnce) {
    std::vector<ZMHomeMenu> entries(3, entry(10));
    useList(entries);
    ZMSceneMenu* menu = runMenu();
    // The touch begins on a button that would launch on a plain tap. It then moves 240 points in
    // three steps, each of the last two past the hundred-point limit, and must still count as one
    // page and no tap.
    const engine::Vec2 start = centreOf(*menu->getEntryButtons()[0]);
    harness->touchDown(start);
    harness->touchMove({start.x - 60, start.y});
    harness->touchMove({start.x - 120, start.y});
    harness->touchMove({start.x - 240, start.y});
    harness->touchUp({start.x - 240, start.y});
    harness->advance(1.5);
    expectSelected(*menu, 1);
    EXPECT_TRUE(menu->getLaunchRequests().empty());
}

TEST_F(MenuTest, AOneEntryListNeverPages) {
    useList({entry(10)});
    ZMSceneMenu* menu = runMenu();
    for (float dx : {-300.0f, 300.0f}) {
        drag(dx);
        expectSelected(*menu, 0);
        // With a single page there is nowhere to travel, so after a drag of 300 points either way
        // the container is back at 0.
        EXPECT_FLOAT_EQ(listOffset(*menu), 0);
    }
}

TEST_F(MenuTest, ChoosingAnEntryLaunchesItOnlyWhenTheCoinsPayTheFee) {
    struct Case {
        int fee;
        bool free;
        std::int64_t balance;
        bool launches;
    };
    // A balance equal to the fee is enough and one coin less is not. A free entry ignores its fee,
    // so it launches at balance 0, as does an entry whose fee is 0.
    const Case cases[] = {
        {100, false, 100, true},
        {100, false, 99, false},
        {100, true, 0, true},
        {0, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fee " << c.fee << " free " << c.free << " balance " << c.balance);
        storeBalance(c.balance);
        useList({entry(c.fee, c.free)});
        ZMSceneMenu* menu = runMenu();
        tapOn(*menu->getEntryButtons()[0]);
        harness->advance(0.5);

        EXPECT_EQ(menu->getLaunchRequests().size(), c.launches ? 1u : 0u);
        EXPECT_EQ(menu->getPopupPanel()->isVisible(), !c.launches);
        EXPECT_EQ(menu->isDialogOpen(), !c.launches);
        // The choice is remembered even when the launch is refused.
        EXPECT_EQ(ZMShared::getInstance()->selectedEntry, &list[0]);
        // No coins move on the menu.
        EXPECT_EQ(ZMSharedPrefs::getLong(ZMShared::ON_COINS, -1), c.balance);
    }
}

TEST_F(MenuTest, NoPaidMatchStartsWhileTheStoreCannotBeWritten) {
    // mkdtemp writes the unique name over the X's in place, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/ronda-menu-store-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setDirectory(dir.string());
    storeBalance(490);
    // The store's temporary file cannot be made while a directory holds its name.
    const fs::path blocker = dir / (std::string(engine::UserDefault::kFileName) + ".tmp");
    // The inner directory keeps the blocker from being empty, so a plain remove cannot clear it
    // out of the way of the temporary file.
    fs::create_directories(blocker / "keep");
    storeBalance(480);  // fails: only in memory
    ASSERT_TRUE(store->hasUnsavedChanges());

    struct Case {
        int fee;
        bool launches;
    };
    // The balance in memory is 480, well above 50, so the refusal comes from the unsaved store and
    // not from a lack of coins. The entry without a fee takes no coins and may start regardless.
    for (const Case& c : {Case{50, false}, Case{0, true}}) {
        SCOPED_TRACE(c.fee);
        useList({entry(c.fee)});
        ZMSceneMenu* menu = runMenu();
        tapOn(*menu->getEntryButtons()[0]);
        harness->advance(0.5);
        EXPECT_EQ(menu->getLaunchRequests().size(), c.launches ? 1u : 0u);
        EXPECT_EQ(menu->isDialogOpen(), !c.launches);
    }

    // Once the disk takes writes again, the pending balance is written and the match starts.
    fs::remove_all(blocker);
    useList({entry(50)});
    ZMSceneMenu* menu = runMenu();
    tapOn(*menu->getEntryButtons()[0]);
    // The launch needs no retry by the player: this one tap both writes the pending balance and
    // starts the match.
    EXPECT_EQ(menu->getLaunchRequests().size(), 1u);
    EXPECT_FALSE(store->hasUnsavedChanges());
    store->setDirectory(dir.string());  // read back from disk
    // 480 is the value that had existed only in memory; reading 490 here would mean the later
    // write was lost.
    EXPECT_EQ(ZMSharedPrefs::getLong(ZMShared::ON_COINS, -1), 480);

    store->setDirectory("");
    fs::remove_all(dir);
}

TEST_F(MenuTest, TheNotEnoughDialogSlidesInOverTheListAndItsButtonsGiveTheListBack) {
    storeBalance(0);
    // The two tags are the dialog's two buttons, and either must undo everything the dialog
    // blocked. Each round gets a new menu.
    for (int closeTag : {30002, 30003}) {
        SCOPED_TRACE(closeTag);
        useList({entry(50)});
        ZMSceneMenu* menu = runMenu();
        tapOn(*menu->getEntryButtons()[0]);
        harness->advance(0.5);

        engine::Sprite* panel = menu->getPopupPanel();
        EXPECT_EQ(panel->getTag(), 200);
        EXPECT_EQ(panel->getPosition(), engine::Vec2(240, 160));
        EXPECT_NE(menu->getDialogLayer()->getChildByTag(ZMSceneMenu::kDialogOverlayTag), nullptr);
        // While the dialog is up, the list's events, the list's own touch and the selected entry's
        // touch are all off. The checks after the button is tapped expect each of the three back
        // on, as a missed one would leave the menu partly dead.
        EXPECT_FALSE(menu->isListEventsEnabled());
        EXPECT_FALSE(menu->getGameList()->isTouchEnabled());
        EXPECT_FALSE(menu->getEntryButtons()[0]->isTouchEnabled());

        engine::Node* button = panel->getChildByTag(closeTag);
        ASSERT_NE(button, nullptr);
        tapOn(*button);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(panel->getPosition(), menu->parkedPosition(panel));
        EXPECT_EQ(menu->getDialogLayer()->getChildByTag(ZMSceneMenu::kDialogOverlayTag), nullptr);
        EXPECT_TRUE(menu->isListEventsEnabled());
        EXPECT_TRUE(menu->getGameList()->isTouchEnabled());
        EXPECT_TRUE(menu->getEntryButtons()[0]->isTouchEnabled());

        // With the coins in hand the same entry now launches.
        storeBalance(50);
        // The same menu is tapped again, with no rebuild: the balance is looked up when an entry
        // is chosen, not kept from the start.
        tapOn(*menu->getEntryButtons()[0]);
        EXPECT_EQ(menu->getLaunchRequests().size(), 1u);
        // Back to no coins, or the next round's tap would launch instead of opening the dialog.
        storeBalance(0);
    }
}

TEST_F(MenuTest, EachEntryKindLaunchesItsTableAndTheSeatCountIsStored) {
    ZMHomeMenu computer = entry(10);
    computer.setNPlayers(4);
    ZMHomeMenu online = entry(10);
    online.setOnline(true);
    ZMHomeMenu compete = entry(10);
    compete.setNPlayers(3);
    compete.setOnline(true);
    // Marked both online and competition, to show that the competition mark decides the target.
    compete.setCompete(true);
    struct Case {
        ZMHomeMenu entry;
        ZMLaunchTarget target;
        int seats;  // "nbusers" after the launch
    };
    const Case cases[] = {
        {computer, ZMLaunchTarget::ComputerTable, 4},
        {online, ZMLaunchTarget::OnlineTable, 2},
        {compete, ZMLaunchTarget::Competition, 0},  // a competition stores none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.target));
        // Cleared before each case, so the 0 expected of a competition shows that nothing was
        // written and not what the case before left behind. Its entry has three seats, so a stored
        // count would be noticed.
        ZMSharedPrefs::storeInteger("nbusers", 0);
        useList({c.entry});
        ZMSceneMenu* menu = runMenu();
        tapOn(*menu->getEntryButtons()[0]);
        ASSERT_EQ(menu->getLaunchRequests().size(), 1u);
        EXPECT_EQ(menu->getLaunchRequests()[0].target, c.target);
        EXPECT_EQ(menu->getLaunchRequests()[0].entry, &list[0]);
        EXPECT_EQ(ZMSharedPrefs::getInteger("nbusers", 0), c.seats);
    }
}

TEST_F(MenuTest, TheBottomMenuKeepsTheRulesInPlaceWithoutSignInAndOffersNoAdOrSpinYet) {
    ZMSceneMenu* menu = runMenu();
    engine::Menu* bottom = menu->getBottomMenu();
    // The layout below is the one without sign-in, so a connected account would make the checks
    // meaningless.
    ASSERT_FALSE(FirebaseHelper::getInstance()->isFacebookConnect());
    EXPECT_EQ(bottom->getChildByTag(ZMSceneMenu::kFacebookItemTag), nullptr);
    const float signInWidth = engine::Sprite::create("img/fbpage.png")->getContentSize().width;
    ASSERT_GT(signInWidth, 0);
    // The rules item stands one sign-in picture plus 20 points from the left although that item is
    // absent, so the row does not shift when sign-in is missing.
    EXPECT_FLOAT_EQ(bottom->getChildByTag(ZMSceneMenu::kRulesItemTag)->getPositionX(), signInWidth + 20);

    auto* watchAd = dynamic_cast<engine::MenuItemImage*>(bottom->getChildByTag(ZMSceneMenu::kWatchAdItemTag));
    // The cast gives null both for a missing item and for one of another type, so this catches
    // either before the pointer is used.
    ASSERT_NE(watchAd, nullptr);
    EXPECT_FALSE(watchAd->isEnabled());
    EXPECT_EQ(ZMShared::getInstance()->watchAdButton, watchAd);
    EXPECT_FALSE(bottom->getChildByTag(ZMSceneMenu::kSpinItemTag)->isVisible());
}

TEST_F(MenuTest, TheBackKeyEndsTheApplication) {
    runMenu();
    harness->releaseBackKey();
    harness->advance(0);
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
}

TEST_F(MenuTest, EachEntrySaysWhatItIsUnderItsPicture) {
    ZMHomeMenu online = entry(10), compete = entry(10);
    online.setOnline(true);
    compete.setCompete(true);
    ZMHomeMenu two = entry(10), three = entry(10), four = entry(10);
    three.setNPlayers(3);
    four.setNPlayers(4);
    useList({two, three, four, online, compete});
    ZMSceneMenu* menu = runMenu();
    // The caption counts opponents, not seats: two seats read "1 computer" and four read "3
    // computers". The online and competition entries also have two seats, yet their kind takes the
    // place of the count.
    const std::vector<std::string> expected = {"1 computer", "2 computers", "3 computers", "online", "competition"};
    const auto& buttons = menu->getEntryButtons();
    ASSERT_EQ(buttons.size(), expected.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto* caption = dynamic_cast<const engine::Label*>(buttons[i]->getChildByTag(ZMSceneMenu::kEntryCaptionTag));
        ASSERT_NE(caption, nullptr) << i;
        EXPECT_EQ(caption->getString(), expected[i]);
        // Under the picture, inside the screen.
        const engine::Vec2 top = caption->convertToWorldSpace({0, caption->getContentSize().height});
        // The caption's top edge may be no higher than the button's bottom edge, with half a point
        // allowed for rounding.
        EXPECT_LE(top.y, buttons[i]->convertToWorldSpace({0, 0}).y + 0.5f) << expected[i];
    }
}

// A click on a side entry, a turn of the wheel and the arrows each move the list one entry;
// the ends stop it, and a dialog keeps the list still.
TEST_F(MenuTest, SideClicksTheWheelAndTheArrowsMoveTheList) {
    // None is marked, so the menu opens on the first entry and every step below is counted from
    // index 0.
    const std::vector<ZMHomeMenu> entries(4, entry(10));
    useList(entries);
    ZMSceneMenu* menu = runMenu();
    expectSelected(*menu, 0);

    tapOn(*menu->getEntryButtons()[1]);
    harness->advance(1.5);
    expectSelected(*menu, 1);
    EXPECT_TRUE(menu->getLaunchRequests().empty()) << "a side click only brings the entry to the centre";
    const float range = menu->getGameList()->getInnerContainerSize().width - 480;
    EXPECT_NEAR(listOffset(*menu), -range / 3, 0.01f);

    // A turn of -1 moves on to the next entry and +1 moves back.
    harness->scrollWheel({240, 160}, -1);
    harness->advance(1.5);
    expectSelected(*menu, 2);
    harness->scrollWheel({240, 160}, 1);
    harness->advance(1.5);
    expectSelected(*menu, 1);

    struct Arrow {
        engine::KeyCode key;
        const engine::Node* focused;
        bool taken;
        int selected;
    };
    // The rows run in order on one menu, each starting where the one before ended: from entry 1 to
    // 2, then 3, three arrows that are not taken, and back to 2. An arrow is taken with no focus
    // or with the focus on an entry, but not with the focus on another node.
    const Arrow arrows[] = {
        {engine::KeyCode::Right, nullptr, true, 2},
        {engine::KeyCode::Right, menu->getEntryButtons()[2], true, 3},
        {engine::KeyCode::Right, nullptr, false, 3},  // the last entry
        {engine::KeyCode::Up, nullptr, false, 3},
        {engine::KeyCode::Left, menu->getPopupPanel(), false, 3},  // the focus is elsewhere
        {engine::KeyCode::Left, nullptr, true, 2},
    };
    for (const Arrow& a : arrows) {
        EXPECT_EQ(ZMSceneMenu::takeArrow(a.key, a.focused), a.taken) << static_cast<int>(a.key);
        // Also run after a refused arrow, so that a move wrongly started would have time to show
        // in the selection.
        harness->advance(1.5);
        expectSelected(*menu, a.selected);
    }

    menu->openSettings();
    harness->advance(0.5);
    EXPECT_FALSE(ZMSceneMenu::takeArrow(engine::KeyCode::Left, nullptr)) << "a dialog keeps the list still";
    harness->scrollWheel({240, 160}, 1);
    harness->advance(1.5);
    expectSelected(*menu, 2);
}

// The dialogs Escape closes on the desktop, each opened as the player would open it.
struct EscapeCase {
    const char* dialog;
    // Opens the dialog and returns the panel that should appear. A plain function pointer is
    // enough because the lambdas that fill it capture nothing; what they need comes in as
    // arguments.
    engine::Sprite* (*open)(ZMSceneMenu& menu, UiTest& test);
};
std::ostream& operator<<(std::ostream& out, const EscapeCase& c) { return out << c.dialog; }

// WithParamInterface adds the parameter to a fixture that already has its GoogleTest base;
// TestWithParam would bring in a second one.
class EscapeOnTheMenu : public MenuTest, public ::testing::WithParamInterface<EscapeCase> {
public:
    // Public so that the opener lambdas, which are not members, can tap an entry through the
    // fixture.
    void tapEntry(ZMSceneMenu& menu) { tapOn(*menu.getEntryButtons()[0]); }
};

TEST_P(EscapeOnTheMenu, ClosesTheOpenDialogFirstAndOnlyTheBareMenuEndsTheGame) {
    storeBalance(0);  // too few coins for the entry's fee
    useList({entry(50)});
    ZMSceneMenu* menu = runMenu();
    engine::Sprite* panel = GetParam().open(*menu, *this);
    harness->advance(0.5);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(menu->isDialogOpen());

    harness->releaseBackKey();
    harness->advance(0.5);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded()) << "the first Escape only closes";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(menu->isDialogOpen());
    EXPECT_EQ(menu->getDialogLayer()->getChildByTag(ZMSceneMenu::kDialogOverlayTag), nullptr);

    // The same key again, now with no dialog to close: only this second release may reach the end
    // of the application.
    harness->releaseBackKey();
    harness->advance(0);
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded()) << "Escape on the bare menu ends the game";
}

// The cast to EscapeOnTheMenu in the coins case holds because the one test using these openers
// passes its own fixture. That case taps an entry with a fee of 50 at balance 0, so the dialog
// opens by a real refusal; the other two call the menu directly.
INSTANTIATE_TEST_SUITE_P(
    MenuDialogs, EscapeOnTheMenu,
    ::testing::Values(
        EscapeCase{"settings",
                   [](ZMSceneMenu& menu, UiTest&) {
                       menu.openSettings();
                       return menu.getSettingsPanel();
                   }},
        EscapeCase{"not enough coins",
                   [](ZMSceneMenu& menu, UiTest& test) {
                       static_cast<EscapeOnTheMenu&>(test).tapEntry(menu);
                       return menu.getPopupPanel();
                   }},
        EscapeCase{"online not set up", [](ZMSceneMenu& menu, UiTest&) {
                       menu.onlineNotSetUpDialog();
                       return menu.getPopupPanel();
                   }}));

TEST_F(MenuTest, EveryTwoSecondsWhileOnlineTheAdvertisingStateIsRefreshed) {
    struct Case {
        bool online;
        int refreshes;
    };
    // One second in runMenu and 3.5 more make 4.5 in all, so a two-second period falls due at 2
    // and at 4. The half second to spare on the last keeps the count of 2 clear of rounding.
    // Offline, the same time must give none.
    for (const Case c : {Case{true, 2}, Case{false, 0}}) {
        host::setSettings({.connected = c.online});
        int refreshes = 0;
        ZMSceneMenu::setAdStateUpdate([&] { ++refreshes; });
        runMenu();  // one second
        harness->advance(3.5);
        EXPECT_EQ(refreshes, c.refreshes) << "online " << c.online;
    }
}

}  // namespace
