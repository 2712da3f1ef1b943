/*
 * Resets and sets the outcome of one deal's ronda and tringa comparison.
 */
#include "base/ZMGameBean.h"

void ZMGameBean::init() {
    players_.clear();
    score_ = 0;
    scoreType_.clear();
}

void ZMGameBean::setTmpScoreRondaTringa(const std::string& scoreType, int score) {
    scoreType_ = scoreType;
    score_ = score;
}
