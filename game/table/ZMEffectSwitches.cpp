/*
 * Answers the table effects from a replacement function where one is set, and otherwise from
 * AdmobHelper or ZMCompetitionUtils. The choice is made again at every call, so a new source
 * counts from the next question on. The music volume has no replacement.
 */
#include "table/ZMEffectSwitches.h"

#include "table/AdmobHelper.h"
#include "base/ZMCompetitionUtils.h"

#include <utility>

namespace ZMEffectSwitches {

namespace {
// Being local to the function, the source is constructed at first use, whatever order the
// program's static objects are made in.
std::function<bool()>& enableBgMusicSource() {
    static std::function<bool()> source;
    return source;
}

std::function<bool()>& competitionActiveSource() {
    static std::function<bool()> source;
    return source;
}
}  // namespace

bool isEnableBgMusic() { return enableBgMusicSource() ? enableBgMusicSource()() : AdmobHelper::isEnableBgMusic(); }

void setEnableBgMusicSource(std::function<bool()> source) { enableBgMusicSource() = std::move(source); }

float getMusicVolume() { return AdmobHelper::getMusicVolume(); }

bool isCompetitionActive() {
    return competitionActiveSource() ? competitionActiveSource()() : ZMCompetitionUtils::getInstance()->isActive();
}

void setCompetitionActiveSource(std::function<bool()> source) { competitionActiveSource() = std::move(source); }

}  // namespace ZMEffectSwitches
