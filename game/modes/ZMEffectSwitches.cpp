/*
 * Answers settings queries, two of them through replaceable functions. Such a getter asks its
 * stored function at each call, so nothing is cached, and gives a constant while none is stored.
 * The music volume has no source and is constant.
 */
#include "modes/ZMEffectSwitches.h"

#include <utility>

namespace ZMEffectSwitches {

namespace {
constexpr bool kEnableBgMusicDefault = false;
constexpr float kMusicVolumeDefault = 0.04f;

// A function-local static is built on first use, so it exists however early a setter runs.
std::function<bool()>& enableBgMusicSource() {
    static std::function<bool()> source;
    return source;
}

std::function<bool()>& competitionActiveSource() {
    static std::function<bool()> source;
    return source;
}
}  // namespace

bool isEnableBgMusic() { return enableBgMusicSource() ? enableBgMusicSource()() : kEnableBgMusicDefault; }

void setEnableBgMusicSource(std::function<bool()> source) { enableBgMusicSource() = std::move(source); }

float getMusicVolume() { return kMusicVolumeDefault; }

bool isCompetitionActive() { return competitionActiveSource() ? competitionActiveSource()() : false; }

void setCompetitionActiveSource(std::function<bool()> source) { competitionActiveSource() = std::move(source); }

}  // namespace ZMEffectSwitches
