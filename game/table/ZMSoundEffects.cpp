#include "table/ZMSoundEffects.h"

#include "base/ZMShared.h"
#include "engine/audio_engine.h"
#include "engine/user_default.h"
#include "table/ZMFunctions.h"

#include <utility>
#include <vector>

namespace ZMSoundEffects {

namespace {

// Every play of a line asks for the same path while the sound folder stays: each is built
// once, and built again once the folder changes. The line played last is looked at first, as
// a card's flight plays the same line again and again.
const std::string& knownPath(std::string_view line) {
    static std::string knownExt;
    static std::vector<std::pair<std::string, std::string>> known;  // line, path
    static std::size_t last = 0;
    if (const std::string& ext = ZMShared::getInstance()->soundExt; ext != knownExt) {
        knownExt = ext;
        known.clear();
    }
    if (last < known.size() && known[last].first == line) return known[last].second;
    for (last = 0; last < known.size(); ++last)
        if (known[last].first == line) return known[last].second;
    return known.emplace_back(std::string(line), path(line)).second;
}

void playNow(std::string_view line) {
    engine::AudioEngine::getInstance()->playEffect(knownPath(line), false, 1, 0, 1);
}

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
