#include "engine/audio_engine.h"

#include "engine/file_utils.h"
#include "engine/log.h"
#include "mixer_device.h"

#include <algorithm>

namespace engine {

AudioEngine* AudioEngine::getInstance() {
    // Never destroyed: closing the device during exit could follow SDL_Quit. end() closes it.
    static AudioEngine* engine = new AudioEngine();
    return engine;
}

AudioEngine::AudioEngine() : device_(MixerDevice::open()) {}

AudioEngine::~AudioEngine() = default;

void AudioEngine::end() { device_.reset(); }

const std::string& AudioEngine::resolve(std::string_view path) {
    // The same few sounds play again and again: a relative name found is remembered until
    // the file lookups say that files have moved. A name not found is looked up every time.
    FileUtils* files = FileUtils::getInstance();
    const bool remembers = !FileUtils::isAbsolutePath(path);
    if (remembers) {
        if (const std::uint64_t generation = files->foundPathsGeneration(); generation != foundGeneration_) {
            foundPaths_.clear();
            foundGeneration_ = generation;
        }
        if (const auto found = foundPaths_.find(path); found != foundPaths_.end()) return found->second;
    }
    lookedUp_ = files->fullPathForFilename(path);
    if (lookedUp_.empty()) {
        if (reportedMissing_.emplace(path).second) log::warn("sound \"{}\" not found", path);
        return lookedUp_;
    }
    if (remembers) return foundPaths_.emplace(std::string(path), lookedUp_).first->second;
    return lookedUp_;
}

void AudioEngine::record(AudioRequest request) {
    if (isSilent()) requests_.push_back(std::move(request));
}

int AudioEngine::playEffect(std::string_view path, bool loop, float pitch, float pan, float gain) {
    gain = std::clamp(gain, 0.0f, 1.0f);
    pan = std::clamp(pan, -1.0f, 1.0f);
    record({AudioRequest::Kind::PlayEffect, std::string(path), loop, gain, pitch, pan});
    const std::string* fullPath = &resolve(path);
    if (fullPath->empty()) return kInvalidId;
    if (device_ && !device_->playEffect(*fullPath, loop, pan, gain)) {
        // The remembered file may have gone since it was found: look for it afresh once.
        const auto remembered = foundPaths_.find(path);
        if (remembered == foundPaths_.end()) return kInvalidId;
        foundPaths_.erase(remembered);
        fullPath = &resolve(path);
        if (fullPath->empty() || !device_->playEffect(*fullPath, loop, pan, gain)) return kInvalidId;
    }
    return nextEffectId_++;
}

void AudioEngine::stopAllEffects() {
    record({AudioRequest::Kind::StopAllEffects, {}, false, 0});
    if (device_) device_->stopAllEffects();
}

void AudioEngine::playBackgroundMusic(std::string_view path, bool loop) {
    record({AudioRequest::Kind::PlayMusic, std::string(path), loop, musicVolume_});
    const std::string& fullPath = resolve(path);
    if (!device_) return;
    if (fullPath.empty())
        device_->stopMusic();
    else
        device_->playMusic(fullPath, loop);
}

void AudioEngine::stopBackgroundMusic() {
    record({AudioRequest::Kind::StopMusic, {}, false, 0});
    if (device_) device_->stopMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    record({AudioRequest::Kind::SetMusicVolume, {}, false, musicVolume_});
    if (device_) device_->setMusicVolume(musicVolume_);
}

}  // namespace engine
