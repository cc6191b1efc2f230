// MusicPlayer: the one music track by clip name — play from the start, loop, pause, stop, fade, its volume.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class AudioBackend;

// Plays through the backend given, or through the current one at each call when none
// is given. While switched off it plays nothing; switching off stops the track, and
// switching on again does not restart it by itself (the caller decides what plays).
class MusicPlayer {
public:
    explicit MusicPlayer(AudioBackend* backend = nullptr) : backend_(backend) {}

    // Always from the beginning, even when that track already plays. With a fade-in
    // the track rises from silence to the player's volume over that time; a track
    // that was playing is replaced at once (the device has one music slot).
    void Play(std::string_view clip, bool loop = true, float fadeInSeconds = 0.0f);
    // Stops what plays (nothing plays: nothing), fading out over that time.
    void Stop(float fadeOutSeconds = 0.0f);
    void Pause();
    // Continues a paused track where it was; does nothing while switched off.
    void Resume();
    bool IsPlaying() const;
    bool IsPaused() const;
    // The clip last asked to play, playing or not.
    const std::string& Clip() const { return clip_; }

    float Volume() const { return volume_; }
    // Also changes the track that plays.
    void SetVolume(float volume);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

private:
    AudioBackend* Backend() const;

    AudioBackend* backend_;
    std::string clip_;
    float volume_ = 1.0f;
    bool enabled_ = true;
};

} // namespace engine
