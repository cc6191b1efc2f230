// SdlAudioBackend: effects and music through SDL_mixer, clips read from resources/Sounds/ and kept once loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

struct AudioDeviceOptions {
    int frequency = 44100;
    int channels = 2;     // the device's; clips are mono and spread to both
    int chunkSize = 1024; // samples per mix, the latency of an effect
    int voices = 16;      // effects that can sound at once; the oldest gives way
};

// Only one may be open at a time: SDL_mixer has one device per process.
class SdlAudioBackend : public AudioBackend {
public:
    // Opens the device; null with the reason in `error` when there is none (no sound
    // card, no sound server, a broken set-up, one already open). Logs nothing: the
    // caller decides what the player is told (AudioOutput falls back to silence).
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error, const AudioDeviceOptions& options = {});
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // A clip that is missing or cannot be decoded logs one warning per name and plays nothing.
    bool Preload(std::string_view clip) override;
    void PlayOneShot(std::string_view clip, float volume) override;
    void StopSounds() override;
    void SetSoundVolume(float volume) override;
    void PlayMusic(std::string_view clip, bool loop, float volume, float fadeInSeconds) override;
    void StopMusic(float fadeOutSeconds) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void SetMusicVolume(float volume) override;
    bool IsMusicPlaying() const override;
    bool IsMusicPaused() const override;
    bool IsSilent() const override { return false; }

    // Effects sounding right now.
    int SoundsPlaying() const;
    // The driver SDL picked ("pulseaudio", "alsa", "dummy"...).
    std::string DriverName() const;

private:
    SdlAudioBackend(int voices);

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicDeleter {
        void operator()(Mix_Music* music) const;
    };

    Mix_Chunk* Chunk(std::string_view clip);
    // Warns once per clip name; returns false so callers can pass it on.
    bool Unavailable(const std::string& clip, const std::string& why);
    int FreeVoice();
    void ApplyVoiceVolume(int voice);

    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
    std::unordered_set<std::string> unavailable_;
    std::vector<float> voiceVolumes_;
    float soundVolume_ = 1.0f;
    std::unique_ptr<Mix_Music, MusicDeleter> music_;
    std::string musicClip_;
};

} // namespace engine
