#pragma once
// Sound effects and background music. On a machine with an audio device they play through
// SDL_mixer: effects overlap on their own channels (loaded sounds are kept for reuse) and the
// music has a channel of its own, so stopping the effects spares it. Without a device, or
// under SDL's "dummy" driver, the engine is silent and records every request instead, for
// tests and headless runs to read. A file that cannot be found is silent and logged once.
// A relative name found is remembered with its full path until FileUtils drops its found
// paths (files copied in or moved announce it there). Main thread only.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct AudioRequest {
    enum class Kind { PlayEffect, StopAllEffects, PlayMusic, StopMusic, SetMusicVolume };
    Kind kind;
    std::string path;   // as asked; empty for the stops and the volume
    bool loop = false;
    float volume = 1;   // the effect's gain, or the music volume at that moment; 0 for the stops
    float pitch = 1;    // effects only
    float pan = 0;      // effects only, -1 (left) to 1 (right)
    bool operator==(const AudioRequest&) const = default;
};

class MixerDevice;

class AudioEngine {
public:
    static constexpr int kInvalidId = -1;

    // Opens the device on first use.
    static AudioEngine* getInstance();

    // An id for the effect, or kInvalidId when the file is missing or cannot play. `pan` runs
    // from -1 (left) to 1 (right); `gain` from 0 to 1. `pitch` is accepted and not applied:
    // the mixer has no resampling per effect.
    int playEffect(std::string_view path, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
    void stopAllEffects();

    // Replaces the music playing, if any.
    void playBackgroundMusic(std::string_view path, bool loop = true);
    void stopBackgroundMusic();
    // Clamped to 0..1; it holds for the music playing and any started later.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    bool isSilent() const { return device_ == nullptr; }
    // What was asked while silent, oldest first.
    const std::vector<AudioRequest>& recordedRequests() const { return requests_; }
    void clearRecordedRequests() { requests_.clear(); }

    // Closes the device and stays silent from then on (before SDL_Quit, and for tests).
    void end();

private:
    AudioEngine();
    ~AudioEngine();
    // The full path, or empty when not found; valid until the next call.
    const std::string& resolve(std::string_view path);
    void record(AudioRequest request);

    std::unique_ptr<MixerDevice> device_;
    float musicVolume_ = 1;
    int nextEffectId_ = 1;
    std::vector<AudioRequest> requests_;
    std::set<std::string, std::less<>> reportedMissing_;
    // Looks names up by string_view without making a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // Relative names found, with their full paths, while FileUtils's generation stands.
    std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> foundPaths_;
    // What resolve gives for a name it does not remember.
    std::string lookedUp_;
    std::uint64_t foundGeneration_ = 0;
};

}  // namespace engine
