#include "table/ZMSoundEffects.h"

#include "base/ZMShared.h"
#include "engine/audio_engine.h"
#include "engine/user_default.h"
#include "table/ZMFunctions.h"

namespace ZMSoundEffects {

namespace {
void playNow(std::string_view line) { engine::AudioEngine::getInstance()->playEffect(path(line), false, 1, 0, 1); }
}  // namespace

std::string path(std::string_view line) {
    const std::string& ext = ZMShared::getInstance()->soundExt;
    std::string full = "snds/" + ext + "/";
    full += line;
    full += ".";
    full += ext;
    return full;
}

void play(std::string_view line) {
    if (ZMFunctions::sndeffects) playNow(line);
}

void playDispatch() {
    if (engine::UserDefault::getInstance()->getBoolForKey("sndeffects", true)) playNow(kDispatch);
}

void stopAll() { engine::AudioEngine::getInstance()->stopAllEffects(); }

}  // namespace ZMSoundEffects
