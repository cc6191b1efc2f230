// SoundPlayer: plays effects by clip name at its volume, each over whatever sounds already.
#pragma once

#include <string_view>

namespace engine {

class AudioBackend;

// Plays through the backend given, or through the current one at each call when none
// is given (nothing at all while there is no current backend). A player switched off,
// or at volume 0, sends nothing to the device.
class SoundPlayer {
public:
    explicit SoundPlayer(AudioBackend* backend = nullptr) : backend_(backend) {}

    // Once, at the player's volume times `volumeScale` (0..1).
    void Play(std::string_view clip, float volumeScale = 1.0f);
    // The same, even while the player is switched off: the click of the very switch
    // that turns sound on or off is heard either way.
    void PlayForced(std::string_view clip, float volumeScale = 1.0f);
    void StopAll();
    bool Preload(std::string_view clip);

    float Volume() const { return volume_; }
    void SetVolume(float volume);
    bool Enabled() const { return enabled_; }
    // Switching off also cuts what still sounds.
    void SetEnabled(bool enabled);

private:
    AudioBackend* Backend() const;
    void Send(std::string_view clip, float volumeScale);

    AudioBackend* backend_;
    float volume_ = 1.0f;
    bool enabled_ = true;
};

} // namespace engine
