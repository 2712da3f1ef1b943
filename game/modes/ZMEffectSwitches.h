#pragma once
// Outside switches the table effects obey. Remote configuration and the competition are not
// read here yet, so each gives its default until then: the registered defaults of the remote
// "EnableBgMusic" switch (off) and music volume (0.04), and no competition running. Tests
// and the match simulator may replace the sources; an empty function restores the default.

#include <functional>

namespace ZMEffectSwitches {

// The remote switch "EnableBgMusic": table music is allowed.
bool isEnableBgMusic();
void setEnableBgMusicSource(std::function<bool()> source);

// The remote music volume.
float getMusicVolume();

// A competition match is being played (the cockroach stays away then).
bool isCompetitionActive();
void setCompetitionActiveSource(std::function<bool()> source);

}  // namespace ZMEffectSwitches
