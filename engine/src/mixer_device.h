#pragma once
// The SDL_mixer side of the audio engine: one open device, effects on channels, one music.

#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>

namespace engine {

class MixerDevice {
public:
    // Null when the audio subsystem or device cannot be opened, or when SDL picked its
    // "dummy" driver, which plays nothing.
    static std::unique_ptr<MixerDevice> open();
    ~MixerDevice();

    // False when the sound cannot be loaded or no channel can be had.
    bool playEffect(const std::string& fullPath, bool loop, float pan, float gain);
    void stopAllEffects();
    bool playMusic(const std::string& fullPath, bool loop);
    void stopMusic();
    void setMusicVolume(float volume);

private:
    MixerDevice() = default;
    Mix_Chunk* chunk(const std::string& fullPath);
    int freeChannel(Mix_Chunk* chunk, bool loop);

    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    int channels_ = 0;
};

}  // namespace engine
