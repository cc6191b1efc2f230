// SoundPlayer: the switch and the volume in front of the backend's one-shots.
#include "engine/audio/SoundPlayer.h"

#include "engine/audio/AudioBackend.h"

namespace engine {

// Play checks the switch before Send, while PlayForced goes straight to it, so the volume and
// empty-clip checks hold for both. The backend is looked up on each call, and a null one turns
// playing and stopping into no-ops.
AudioBackend* SoundPlayer::Backend() const { return backend_ ? backend_ : AudioBackend::Instance(); }

void SoundPlayer::Send(std::string_view clip, float volumeScale) {
    AudioBackend* backend = Backend();
    // Volume 0.5 with scale 0.5 sends 0.25. A later SetVolume does not reach effects already
    // sounding.
    const float volume = volume_ * AudioBackend::ClampVolume(volumeScale);
    if (!backend || clip.empty() || volume <= 0.0f) return;
    backend->PlayOneShot(clip, volume);
}

void SoundPlayer::Play(std::string_view clip, float volumeScale) {
    if (enabled_) Send(clip, volumeScale);
}

void SoundPlayer::PlayForced(std::string_view clip, float volumeScale) { Send(clip, volumeScale); }

void SoundPlayer::StopAll() {
    if (AudioBackend* backend = Backend()) backend->StopSounds();
}

bool SoundPlayer::Preload(std::string_view clip) {
    AudioBackend* backend = Backend();
    return backend && backend->Preload(clip);
}

void SoundPlayer::SetVolume(float volume) { volume_ = AudioBackend::ClampVolume(volume); }

void SoundPlayer::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled_) StopAll();
}

} // namespace engine
