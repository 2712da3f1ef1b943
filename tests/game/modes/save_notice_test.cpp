// The table says so when progress cannot be saved: a write of the store failing in the middle
// of a match shows the notice, the match goes on, and the notice goes once a write succeeds.

#include "base/LanguageManager.h"
#include "engine/label.h"
#include "engine/user_default.h"
#include "game/modes/launched_game.h"
#include "modes/ZMSaveNotice.h"
#include "table/ZMFunctions.h"

#include <filesystem>

namespace modes_test {
namespace {

namespace fs = std::filesystem;

class SaveNotice : public LaunchedGame {
protected:
    void SetUp() override {
        LaunchedGame::SetUp();
        useList({computerEntry(2, 50, 100)});
        ASSERT_NE(launch(1), nullptr);
    }
    void TearDown() override {
        fs::remove_all(blocker());
        LaunchedGame::TearDown();
    }
    // While a directory holds the name of the store's temporary file, no write can be made.
    static fs::path blocker() { return engine::UserDefault::getInstance()->filePath() + ".tmp"; }
};

TEST_F(SaveNotice, AFailedWriteMidMatchShowsTheNoticeUntilAWriteSucceeds) {
    ZMSceneMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    storeBalance(500);
    RondaCPUScene* table = chooseSelectedEntry(*menu);
    ASSERT_NE(table, nullptr);
    harness->advance(1);
    ASSERT_EQ(balance(), 450);
    const engine::Label* none = nullptr;
    EXPECT_EQ(ZMSaveNotice::on(table), none) << "no notice while every write reaches the disk";

    fs::create_directories(blocker() / "keep");
    ZMFunctions::getInstance()->onRewardCoins(30);  // fails: only in memory
    ASSERT_TRUE(engine::UserDefault::getInstance()->hasUnsavedChanges());
    harness->advance(1);
    engine::Label* notice = ZMSaveNotice::on(table);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->getString(), LanguageManager::getInstance()->getStringForKey("progress_not_saved"));
    EXPECT_EQ(runningTable(), table) << "the match goes on";
    EXPECT_EQ(balance(), 480) << "the game still counts the coins it could not write";

    fs::remove_all(blocker());
    ZMFunctions::getInstance()->onRewardCoins(20);
    harness->advance(1);
    EXPECT_FALSE(notice->isVisible());
    engine::UserDefault::getInstance()->setDirectory("");  // read back from disk
    EXPECT_EQ(balance(), 500);
}

}  // namespace
}  // namespace modes_test
