#pragma once
// Outside switches the table effects obey: the remote music switch "EnableBgMusic" and music
// volume (remote configuration, served through AdmobHelper), and whether a competition match
// is being played (the competition's own flag). Tests and the match simulator may replace the
// sources; an empty function restores the default.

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
