// AudioBackend: the sound device as the players see it — one-shot effects over each other and one music track.
#pragma once

#include <string_view>

namespace engine {

// Clips are named as the files in resources/Sounds/ without extension ("HexDrop",
// "music_main"); the engine never knows what a clip means to the game. Volumes are
// 0..1 (values outside are clamped). Everything runs on the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Loads a clip ahead of its first play so that play does not wait on the disk.
    // False when the clip cannot be had (the backend says why in the log, once).
    virtual bool Preload(std::string_view clip) = 0;

    // Plays the clip once over whatever sounds already, at its own volume (scaled by
    // the effects level below).
    virtual void PlayOneShot(std::string_view clip, float volume) = 0;
    // Cuts every effect that still sounds.
    virtual void StopSounds() = 0;
    // The level of all effects, those sounding included; 1 unless lowered.
    virtual void SetSoundVolume(float volume) = 0;

    // Starts the track from its beginning, replacing the one that plays. A fade-in of
    // zero starts at full volume at once.
    virtual void PlayMusic(std::string_view clip, bool loop, float volume, float fadeInSeconds) = 0;
    // Stops the track, fading it out over that time (zero: at once). Nothing plays: nothing.
    virtual void StopMusic(float fadeOutSeconds) = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    // A track was started and has neither been stopped nor ended; a paused one counts.
    virtual bool IsMusicPlaying() const = 0;
    virtual bool IsMusicPaused() const = 0;

    // True for a backend that makes no sound (the fallback without a device, tests).
    virtual bool IsSilent() const = 0;

    // The backend game code plays through, or null when none is set (then the players
    // stay silent). Whoever owns the backend sets it and clears it before destroying it;
    // SetInstance returns the one it replaces.
    static AudioBackend* Instance();
    static AudioBackend* SetInstance(AudioBackend* backend);

    // Clamps a volume into 0..1; NaN counts as silence.
    static float ClampVolume(float volume);
};

} // namespace engine
