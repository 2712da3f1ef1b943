/*
 * Plays sound effects and one piece of music through SDL_mixer. open() brings up the audio
 * subsystem, the mixer and the first channels, and the destructor takes them down again. Effects
 * are loaded once per path and kept in chunks_ for the device's lifetime, whereas music is loaded
 * for each play and freed when it is stopped or replaced.
 */
#include "mixer_device.h"

#include "engine/log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;

// Rounds to the nearest mixer step: with a maximum of 128, a volume of 0.3 gives 38.4 + 0.5, cut
// to 38.
int mixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

std::unique_ptr<MixerDevice> MixerDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::info("no audio: {}", SDL_GetError());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        log::info("audio driver \"{}\" plays nothing: sound is silent", driver ? driver : "");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Not fatal: without MP3 support the other formats can still play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log::warn("no MP3 decoder: {}", Mix_GetError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::info("no audio device: {}", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<MixerDevice> device(new MixerDevice());
    device->channels_ = Mix_AllocateChannels(kFirstChannels);
    return device;
}

MixerDevice::~MixerDevice() {
    // Playback stops before the chunks and music it reads are freed, and the device closes after
    // that.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The returned chunk stays owned by chunks_. A failed load is not remembered, so the next call
// tries the file again.
Mix_Chunk* MixerDevice::chunk(const std::string& fullPath) {
    if (auto found = chunks_.find(fullPath); found != chunks_.end()) return found->second;
    Mix_Chunk* loaded = Mix_LoadWAV(fullPath.c_str());
    if (!loaded) {
        log::warn("sound \"{}\" not loaded: {}", fullPath, Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(fullPath, loaded);
    return loaded;
}

// Also starts the sound: the channel returned is already playing. The count doubles from 16 to 32
// to 64, and a negative result means that no channel could be had.
int MixerDevice::freeChannel(Mix_Chunk* chunk, bool loop) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // Every channel busy: more channels, up to a bound, so that effects keep overlapping.
    while (channel < 0 && channels_ < kMostChannels) {
        channels_ = Mix_AllocateChannels(std::min(channels_ * 2, kMostChannels));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    return channel;
}

bool MixerDevice::playEffect(const std::string& fullPath, bool loop, float pan, float gain) {
    Mix_Chunk* sound = chunk(fullPath);
    if (!sound) return false;
    const int channel = freeChannel(sound, loop);
    if (channel < 0) {
        log::warn("no channel for \"{}\": {}", fullPath, Mix_GetError());
        return false;
    }
    Mix_Volume(channel, mixerVolume(gain));
    pan = std::clamp(pan, -1.0f, 1.0f);
    // The side panned away from fades while the other stays full: a pan of 0.5 gives left 127 and
    // right 255, and 0 gives 255 for both.
    const auto left = static_cast<Uint8>(255 * std::min(1.0f, 1 - pan));
    const auto right = static_cast<Uint8>(255 * std::min(1.0f, 1 + pan));
    Mix_SetPanning(channel, left, right);  // a channel keeps its panning: set it every time
    return true;
}

void MixerDevice::stopAllEffects() { Mix_HaltChannel(-1); }

bool MixerDevice::playMusic(const std::string& fullPath, bool loop) {
    // The old music ends even if the new file then fails to load.
    stopMusic();
    music_ = Mix_LoadMUS(fullPath.c_str());
    if (!music_) {
        log::warn("music \"{}\" not loaded: {}", fullPath, Mix_GetError());
        return false;
    }
    // For music 1 means play once, while for a channel 0 does.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log::warn("music \"{}\" not played: {}", fullPath, Mix_GetError());
        return false;
    }
    return true;
}

void MixerDevice::stopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    // Reset so that neither the next stop nor the destructor frees it twice.
    music_ = nullptr;
}

void MixerDevice::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

}  // namespace engine
