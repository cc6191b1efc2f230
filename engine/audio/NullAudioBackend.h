// NullAudioBackend: plays nothing and records every call, for tests and for a machine without a sound device.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// One call that reached the backend, with its arguments as given (volumes clamped).
struct AudioCall {
    enum class Kind {
        Preload,
        OneShot,
        StopSounds,
        SoundVolume,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume
    };
    Kind kind = Kind::OneShot;
    std::string clip;         // Preload, OneShot, PlayMusic
    float volume = 0.0f;      // OneShot, SoundVolume, PlayMusic, MusicVolume
    bool loop = false;        // PlayMusic
    float fadeSeconds = 0.0f; // PlayMusic (fade-in), StopMusic (fade-out)
};

// Keeps the music state a real device would have (playing, paused, its clip and
// volume) so that code asking "does music play?" behaves as it would with sound.
// A track never ends by itself here: a track played once counts as playing until stopped.
class NullAudioBackend : public AudioBackend {
public:
    bool Preload(std::string_view clip) override;
    void PlayOneShot(std::string_view clip, float volume) override;
    void StopSounds() override;
    void SetSoundVolume(float volume) override;
    void PlayMusic(std::string_view clip, bool loop, float volume, float fadeInSeconds) override;
    void StopMusic(float fadeOutSeconds) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void SetMusicVolume(float volume) override;
    bool IsMusicPlaying() const override { return musicPlaying_; }
    bool IsMusicPaused() const override { return musicPlaying_ && musicPaused_; }
    bool IsSilent() const override { return true; }

    const std::vector<AudioCall>& Calls() const { return calls_; }
    // The clips played once, in order.
    std::vector<std::string> OneShots() const;
    // The last call of that kind, or null.
    const AudioCall* Last(AudioCall::Kind kind) const;
    int Count(AudioCall::Kind kind) const;
    // Forgets the calls; the music state stays.
    void ClearCalls() { calls_.clear(); }

    const std::string& MusicClip() const { return musicClip_; }
    bool MusicLoops() const { return musicLoop_; }
    float MusicVolume() const { return musicVolume_; }
    float SoundVolume() const { return soundVolume_; }

private:
    std::vector<AudioCall> calls_;
    std::string musicClip_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 0.0f;
    float soundVolume_ = 1.0f;
};

} // namespace engine
