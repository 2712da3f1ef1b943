#pragma once
// The outcome of the ronda/tringa comparison of one deal: the seats that win it, the points
// each of them receives, and the kind of outcome ("ZELMAR_RONDA", "ZELMAR_TRINGA", ...; empty
// when there is none).

#include <string>
#include <utility>
#include <vector>

class ZMPlayerBean;

class ZMGameBean {
public:
    // Back to no winners, 0 points and no kind.
    void init();

    std::vector<ZMPlayerBean*> getPlayers() const { return players_; }
    void setPlayers(std::vector<ZMPlayerBean*> players) { players_ = std::move(players); }
    int getScore() const { return score_; }
    void setScore(int score) { score_ = score; }
    std::string getScoreType() const { return scoreType_; }
    void setScoreType(const std::string& scoreType) { scoreType_ = scoreType; }
    // The kind and its points always go together.
    void setTmpScoreRondaTringa(const std::string& scoreType, int score);

private:
    std::vector<ZMPlayerBean*> players_;
    int score_ = 0;
    std::string scoreType_;
};
