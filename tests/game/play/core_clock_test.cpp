// The match's clock on the table: each step waits on the table layer, pauses and resumes
// with it, fires in creation order with the table's actions due at the same moment, and
// stops with the match.

#include "base/ZMPlayerBean.h"
#include "base/ZMShared.h"
#include "engine/node.h"
#include "game/play/table_fixture.h"
#include "table/ZMFunctions.h"
#include "table/ZMPlaythrough.h"
#include "table/ZMTableView.h"

#include <vector>

#include <gtest/gtest.h>

namespace ronda::play_test {
namespace {

ZMShared& shared() { return *ZMShared::getInstance(); }
ZMFunctions& controller() { return *ZMFunctions::getInstance(); }

// Seat 1, the computer, is to move with two cards; its play is the clock's next step.
class ComputerTurn {
public:
    ComputerTurn() {
        table.seat(2);
        table.giveHand(0, "1o 2o");
        table.giveHand(1, "4b 5b");
        arrangeCoreMatch(1);
    }
    // Starts the turn; the seconds until the computer plays.
    double begin() {
        controller().activatePlayer();
        return *controller().coreMatch()->nextDue();
    }
    static std::size_t computerCards() { return shared().players[1]->getCards().size(); }

    TableFixture table;
};

TEST(CoreClock, AStepFiresInCreationOrderWithTheTablesActionsDueWithIt) {
    double due = 0;
    {
        ComputerTurn dryRun;
        due = dryRun.begin();
    }
    ComputerTurn turn;
    std::vector<std::size_t> seen;  // the computer's cards as each action fires
    engine::Node* layer = shared().tableLayer;
    const auto look = [&] { seen.push_back(ComputerTurn::computerCards()); };
    view::runAfter(layer, static_cast<float>(due), look);
    ASSERT_EQ(turn.begin(), due);
    view::runAfter(layer, static_cast<float>(due), look);
    turn.table.harness().advance(due - 0.001);
    EXPECT_TRUE(seen.empty());
    turn.table.harness().advance(0.002);
    EXPECT_EQ(seen, (std::vector<std::size_t>{2, 1})) << "made before the step, the step, made after it";
}

TEST(CoreClock, AStepWaitsWhileTheTableIsPausedAsIfNoTimeHadPassed) {
    ComputerTurn turn;
    const double due = turn.begin();
    auto& h = turn.table.harness();
    h.advance(due / 2);
    shared().tableLayer->pause();
    h.advance(10);
    EXPECT_EQ(ComputerTurn::computerCards(), 2u) << "paused";
    shared().tableLayer->resume();
    h.advance(due / 2 - 0.01);
    EXPECT_EQ(ComputerTurn::computerCards(), 2u) << "the pause does not count";
    h.advance(0.02);
    EXPECT_EQ(ComputerTurn::computerCards(), 1u);
}

TEST(CoreClock, NoStepFiresOnceTheMatchIsStopped) {
    ComputerTurn turn;
    ZMPlaythrough::Recorder log;
    ZMPlaythrough::install(&log);
    const double due = turn.begin();
    controller().disablePlayers();
    turn.table.harness().advance(due + 5);
    ZMPlaythrough::install(nullptr);
    EXPECT_EQ(log.text().find("play "), std::string::npos) << log.text();
    EXPECT_EQ(controller().coreMatch(), nullptr);
}

}  // namespace
}  // namespace ronda::play_test
