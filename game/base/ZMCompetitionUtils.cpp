/*
 * Keeps the state of the knock-out bracket between the local player's matches. initPlayers() fills
 * the quarter-finals, matchPlayed() notes a result, and nextStep() builds the next round from
 * matchWon_ and the earlier pairs. For one stage matchPlayed() has to come before nextStep(),
 * because the record takes stage_ and currentOpponent_ as they were during the match and
 * nextStep() moves both on.
 */
#include "base/ZMCompetitionUtils.h"

#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "base/decisions/bracket_names.h"
#include "base/ZMRandom.h"

namespace {

constexpr const char* kLossKey = "slYouLose";

// One of the pair, drawn with rand(); empty for a pair that has no one.
std::string drawnWinner(const std::vector<std::string>& pair) {
    if (pair.empty()) return {};
    const int r = ZMRandom::cRand();
    // The second modulo keeps a one-name pair in range: r = 5 gives 1, then 1 % 1 = 0. The empty
    // check above also keeps the divisor from being zero.
    return pair[static_cast<std::size_t>(r % 2) % pair.size()];
}

// The second name of the pair, the local player's opponent; empty when there is none.
std::string second(const std::vector<std::string>& pair) { return pair.size() > 1 ? pair[1] : std::string(); }

}  // namespace

ZMCompetitionUtils* ZMCompetitionUtils::getInstance() {
    static ZMCompetitionUtils* const instance = new ZMCompetitionUtils();  // lives until the process ends
    return instance;
}

void ZMCompetitionUtils::init() {
    competitionOver_ = false;
    matchWon_ = false;
    playersPerMatch_ = 2;
    currentOpponent_.clear();
    stage_ = 1;
    competitors_.clear();
    for (auto& pair : quarterFinals_) pair.clear();
    for (auto& pair : semiFinals_) pair.clear();
    finalPair_.clear();
    active_ = false;
    record_ = {};
}

bool ZMCompetitionUtils::returnToBracket() const {
    if (!bracketReturn_) return false;
    bracketReturn_();
    return true;
}

void ZMCompetitionUtils::initPlayers(int count) {
    competitors_.clear();
    std::vector<std::string>& names = ZMShared::getInstance()->computerNames;
    ZMRandom::shuffleFromFront(names, ZMRandom::clockSeed());
    // The local player takes one seat, so 8 gives 7; a count of 0 or less gives 0 instead of
    // wrapping to a huge unsigned number.
    const std::size_t wanted = count > 1 ? static_cast<std::size_t>(count - 1) : 0;
    competitors_ = ronda::modes::bracketNames(names, wanted, kYou, [] { return ZMJNIHelper::genNameRandom(); });

    for (auto& pair : quarterFinals_) pair.clear();
    // "YOU" meets the first competitor; the others meet in order, two by two.
    quarterFinals_[0].push_back(kYou);
    for (std::size_t k = 0; k < competitors_.size(); ++k) {
        // k = 0 gives match 0, 1 and 2 give 1, 3 and 4 give 2, 5 and 6 give 3; from k = 7 on the
        // bound below drops the name.
        const std::size_t match = (k + 1) / 2;
        if (match < quarterFinals_.size()) quarterFinals_[match].push_back(competitors_[k]);
    }
    currentOpponent_ = competitors_.empty() ? std::string() : competitors_[0];
}

void ZMCompetitionUtils::nextStep() {
    const int played = stage_;
    stage_ = played + 1;
    if (played == 1) {
        currentOpponent_ = drawnWinner(quarterFinals_[1]);
        // The local side goes first, so that second() finds its opponent at index 1 in the next
        // round; after a loss that opponent advances instead.
        semiFinals_[0] = {matchWon_ ? std::string(kYou) : second(quarterFinals_[0]), currentOpponent_};
        std::string third = drawnWinner(quarterFinals_[2]);
        std::string fourth = drawnWinner(quarterFinals_[3]);
        semiFinals_[1] = {std::move(third), std::move(fourth)};
    } else if (played == 2) {
        currentOpponent_ = drawnWinner(semiFinals_[1]);
        finalPair_ = {matchWon_ ? std::string(kYou) : second(semiFinals_[0]), currentOpponent_};
    } else if (played >= 3) {
        competitionOver_ = true;
    }
}

void ZMCompetitionUtils::matchPlayed(const std::string& key, const std::vector<int>& scores,
                                     std::int64_t balanceAfter) {
    matchWon_ = key != kLossKey;
    if (!matchWon_) competitionOver_ = true;
    record_.matches.push_back({stage_, currentOpponent_, key, scores});
    record_.coinsAfter = balanceAfter;
}
