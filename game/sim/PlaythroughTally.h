#pragma once
// Reads a match's playthrough as it is written and counts where the points came from, how
// many cards were played and dealt, and which ronda/tringa outcome each deal had. The match
// simulator adds these up over many matches.
//
// A chain's award is split by the windows it opened: each window opened with answers=0 is a
// darba (1 point), answers=1 a first answer (4), answers=2 a second answer (5); the rest of
// the chain is cards. A ronda/tringa award between a deal line and the deal's first turn was
// paid at once; any other was paid before the next hand.

#include "table/ZMPlaythrough.h"

#include <map>
#include <string>
#include <string_view>

namespace ronda::sim {

struct PointSources {
    long cards = 0;
    long darba = 0;
    long answer4 = 0;
    long answer5 = 0;
    long missa = 0;
    long rondaTringaNow = 0;
    long rondaTringaDeferred = 0;
    long sweep = 0;
    long cockroach = 0;

    long total() const;
    PointSources& operator+=(const PointSources& other);
    friend bool operator==(const PointSources&, const PointSources&) = default;
};

class PlaythroughTally : public ZMPlaythrough::Observer {
public:
    void onPlaythroughLine(std::string_view line) override;

    const PointSources& points() const { return points_; }
    int plays() const { return plays_; }
    int deals() const { return deals_; }
    // Deals by the ronda/tringa outcome key they were paid with; "none" for a deal without.
    const std::map<std::string, int>& outcomes() const { return outcomes_; }

private:
    void closeDeal();

    PointSources points_;
    int plays_ = 0;
    int deals_ = 0;
    std::map<std::string, int> outcomes_;
    // Bonus points of the windows opened since the last chain award.
    long pendingDarba_ = 0, pendingAnswer4_ = 0, pendingAnswer5_ = 0;
    bool beforeFirstTurn_ = false;
    bool dealOpen_ = false;
    std::string dealOutcome_;
};

}  // namespace ronda::sim
