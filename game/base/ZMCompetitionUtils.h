#pragma once
// The competition: an eight-player knock-out bracket of the local player ("YOU") and seven
// computer players over quarter-finals, semi-finals and a final. The local player plays one
// two-seat match per stage at the computer table; the other matches of a stage are drawn with
// rand(). The bracket scene shows this state between matches. Main thread only.

#include "base/ZMCompetitionRecord.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class ZMCompetitionUtils {
public:
    // The local player's name inside the bracket.
    static constexpr const char* kYou = "YOU";
    static constexpr int kBracketPlayers = 8;

    static ZMCompetitionUtils* getInstance();

    // Every field back to its first value: stage 1, two seats per match, nothing drawn, not
    // active, not over; the record emptied.
    void init();
    // A new bracket of `count` players (always 8): the shared computer names are shuffled in
    // place and the first distinct ones (completed when too few) meet in the quarter-finals,
    // the local player against the first of them.
    void initPlayers(int count);
    // Closes the stage just played and prepares the next one: the winners of the drawn
    // matches, the local player (when it won or drew) and its next opponent.
    void nextStep();
    // The result dialog's part: a win or a draw goes on, a loss ends the competition. The match
    // joins the record with the balance after its prize.
    void matchPlayed(const std::string& key, const std::vector<int>& scores, std::int64_t balanceAfter);

    bool isCompetitionOver() const { return competitionOver_; }
    void setCompetitionOver(bool over) { competitionOver_ = over; }
    bool isMatchWon() const { return matchWon_; }
    void setMatchWon(bool won) { matchWon_ = won; }
    int getPlayersPerMatch() const { return playersPerMatch_; }
    void setPlayersPerMatch(int players) { playersPerMatch_ = players; }
    const std::string& getCurrentOpponent() const { return currentOpponent_; }
    void setCurrentOpponent(const std::string& name) { currentOpponent_ = name; }
    int getStage() const { return stage_; }
    void setStage(int stage) { stage_ = stage; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }

    const std::vector<std::string>& getCompetitors() const { return competitors_; }
    std::array<std::vector<std::string>, 4>& getQuarterFinals() { return quarterFinals_; }
    std::array<std::vector<std::string>, 2>& getSemiFinals() { return semiFinals_; }
    std::vector<std::string>& getFinalPair() { return finalPair_; }
    const std::array<std::vector<std::string>, 4>& getQuarterFinals() const { return quarterFinals_; }
    const std::array<std::vector<std::string>, 2>& getSemiFinals() const { return semiFinals_; }
    const std::vector<std::string>& getFinalPair() const { return finalPair_; }

    ZMCompetitionRecord& getRecord() { return record_; }
    const ZMCompetitionRecord& getRecord() const { return record_; }

    // Where a table leads after one of the competition's matches: the bracket scene sets its
    // own reopening when it opens, so that the tables need no knowledge of it. init() keeps it.
    void setBracketReturn(std::function<void()> show) { bracketReturn_ = std::move(show); }
    // Leads back to the bracket; false while no bracket has set the way.
    bool returnToBracket() const;

private:
    ZMCompetitionUtils() { init(); }

    bool competitionOver_ = false;
    bool matchWon_ = false;
    int playersPerMatch_ = 2;
    std::string currentOpponent_;
    int stage_ = 1;
    std::vector<std::string> competitors_;
    std::array<std::vector<std::string>, 4> quarterFinals_;
    std::array<std::vector<std::string>, 2> semiFinals_;
    std::vector<std::string> finalPair_;
    bool active_ = false;
    ZMCompetitionRecord record_;
    std::function<void()> bracketReturn_;
};
